// The executive's token: what proves that a "PerformWork" (and the
// "PostStatus" of its worker) is the executive's.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "FrameworkFixture.h"
#include "KAVExecutiveToken.h"
#include "KAVUtil.h"

using namespace CmpiCpp;
namespace Token = KAV::ExecutiveToken;

namespace {

TEST(ExecutiveToken, OnlyTheStoredTokenInAnOwnerOnlyFileIsTheExecutives)
{
    KAVTest::Framework fw;
    CmpiBroker broker(KAV::KAVUtil::getBroker());
    const std::string file = fw.root()("/var/run/kavexecutive.token");
    auto args = [&](const std::function<void(CmpiArgs&)>& fill) {
        CmpiArgs in = makeCmpiArgs(broker);
        fill(in);
        return in;
    };

    // Before the executive has made one, nothing passes.
    EXPECT_EQ("", Token::current());
    EXPECT_FALSE(Token::carriedBy(args([](CmpiArgs& in) { in.addArg(Token::argumentName, ""); })));

    const std::string token = Token::issue();
    ASSERT_EQ(32u, token.size());
    EXPECT_EQ(token, Token::current());
    std::string other = token;
    other[0] = other[0] == '0' ? '1' : '0';
    struct Case {
        const char* what;
        std::function<void(CmpiArgs&)> fill;
        bool passes;
    } cases[] = {
        {"the token", [&](CmpiArgs& in) { in.addArg(Token::argumentName, token); }, true},
        {"as addTo adds it", [](CmpiArgs& in) { Token::addTo(in); }, true},
        {"another token", [&](CmpiArgs& in) { in.addArg(Token::argumentName, other); }, false},
        {"a part of it", [&](CmpiArgs& in) { in.addArg(Token::argumentName, token.substr(0, 31)); }, false},
        {"no argument", [](CmpiArgs&) {}, false},
        {"not a string", [](CmpiArgs& in) { in.addArg(Token::argumentName, static_cast<CMPIUint16>(1)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.passes, Token::carriedBy(args(c.fill)));
    }
    auto theToken = [&](CmpiArgs& in) { in.addArg(Token::argumentName, token); };

    // A file others may read or write, or a link, is nobody's proof.
    ASSERT_EQ(0, chmod(file.c_str(), 0644));
    EXPECT_FALSE(Token::carriedBy(args(theToken)));
    ASSERT_EQ(0, chmod(file.c_str(), 0600));
    ASSERT_EQ(0, rename(file.c_str(), (file + ".real").c_str()));
    ASSERT_EQ(0, symlink((file + ".real").c_str(), file.c_str()));
    EXPECT_FALSE(Token::carriedBy(args(theToken)));
    ASSERT_EQ(0, unlink(file.c_str()));

    // A new executive thread's token replaces the old one.
    const std::string next = Token::issue();
    EXPECT_NE(token, next);
    EXPECT_FALSE(Token::carriedBy(args(theToken)));
    struct stat st;
    ASSERT_EQ(0, lstat(file.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
}

} // namespace
