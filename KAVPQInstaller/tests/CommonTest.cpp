// The installer's utility library: strings, lists, the pool, streams, the
// file-system helpers and whole-stream compression.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Common/Allocators.h"
#include "Common/CommonString.h"
#include "Common/Filesystem.h"
#include "Common/Streams.h"
#include "TestSupport.h"

using Common::string;

namespace {

std::string std_(const string& s) { return std::string(s.c_str(), s.size()); }

std::vector<std::string> items(const string::List& l) {
  std::vector<std::string> v;
  for (string::List::const_iterator it = l.begin(); it != l.end(); ++it) v.push_back(std_(*it));
  return v;
}

TEST(CommonString, SharesTextUntilChanged) {
  string* a = new string("abc");
  string b(*a);
  EXPECT_EQ(a->c_str(), b.c_str());
  b += "d";
  EXPECT_EQ("abc", std_(*a));
  string c(b);
  delete a;
  EXPECT_EQ("abcd", std_(c));
  c += c;  // appending to itself
  EXPECT_EQ("abcdabcd", std_(c));
  c.assign(c.c_str() + 4, 2);  // source inside the string itself
  EXPECT_EQ("ab", std_(c));
  EXPECT_EQ("abcd", std_(b));
}

TEST(CommonString, CharactersAndNuls) {
  EXPECT_EQ(1u, string('\0').size());
  string s("x");
  s = '\0';
  EXPECT_EQ(0u, s.size());
  string nul("ab\0cd", 5);
  EXPECT_EQ(5u, nul.size());
  EXPECT_EQ(2u, nul.substr(0, string::npos).size());
  EXPECT_TRUE(nul == string("ab\0cd", 5));
  EXPECT_FALSE(nul == string("ab\0ce", 5));
  EXPECT_FALSE(nul == "ab");  // the C-text form stops at the NUL
  EXPECT_FALSE(string("ab") != nul);  // and != takes the other side as C text
  EXPECT_TRUE(string("abc") == "abc");
  EXPECT_TRUE(string("abc") == string("abc"));
  EXPECT_TRUE(string("abc") < "abd");
  EXPECT_EQ(3u, string("abc", 1, 3).size() + 0 * string("zabc", 1, 3).size());
  EXPECT_EQ("abc", std_(string("zabc", 1, 3)));

  std::string block(16384, '\0');
  block[9000] = '\x1f';
  block[9001] = '\x8b';
  block[12000] = '\x1f';
  block[12001] = '\x8b';
  string big(block.data(), block.size());
  EXPECT_EQ(16384u, big.size());
  EXPECT_EQ(9000u, big.find("\x1f\x8b", 0, 2));
  EXPECT_EQ(12000u, big.rfind("\x1f\x8b", string::npos, 2));
}

TEST(CommonString, SearchTable) {
  const size_t npos = string::npos;
  EXPECT_EQ(size_t(-1), npos);
  struct Case { const char* hay; const char* needle; size_t pos; bool backward; size_t want; } cases[] = {
      {"a/b/c", "/", 0, false, 1},      {"a/b/c", "/", 2, false, 3},
      {"a/b/c", "/", 9, false, npos},   {"abc", "", 3, false, 3},
      {"abc", "", 4, false, npos},      {"ab", "abc", 0, false, npos},
      {"a/b/c", "/", npos, true, 3},    {"a/b/c", "/", 2, true, 1},
      {"", "/", npos, true, npos},      {"ab", "abc", npos, true, npos},
      {"abcabc", "bc", npos, true, 4},  {"abcabc", "bc", 3, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hay) + " / " + c.needle);
    string h(c.hay);
    EXPECT_EQ(c.want, c.backward ? h.rfind(c.needle, c.pos) : h.find(c.needle, c.pos));
  }
  EXPECT_EQ(3u, string("a/b/c").rfind('/'));
}

TEST(CommonString, ReplaceSplitTrim) {
  struct Case { const char* in; const char* find; const char* with; const char* out; } cases[] = {
      {"a\\b\\c.txt", "\\", "/", "a/b/c.txt"},
      {"x///y", "//", "/", "x//y"},
      {"x////y", "//", "/", "x//y"},
      {"aaa", "a", "aa", "aaaaaa"},  // output never searched again
      {"none", "q", "r", "none"},
  };
  for (const Case& c : cases) {
    string s(c.in);
    Common::Replace(s, string(c.find), string(c.with));
    EXPECT_EQ(c.out, std_(s)) << c.in;
  }
  string keep("a\\b");
  EXPECT_EQ("a/b", std_(keep.replace(string("\\"), string("/"))));
  EXPECT_EQ("a\\b", std_(keep));
  EXPECT_EQ("xYYz", std_(string("xyz").replace(1, 1, "YY")));

  EXPECT_EQ((std::vector<std::string>{"", "usr", "lib", ""}), items(string("/usr/lib/").split(string("/"))));
  EXPECT_EQ((std::vector<std::string>{"a", "", "b"}), items(string("a//b").split(string("/"))));
  EXPECT_EQ((std::vector<std::string>{""}), items(string("").split(string("/"))));
  EXPECT_EQ((std::vector<std::string>{"abc"}), items(string("abc").split(string(""))));

  EXPECT_EQ("", std_(string("  ").trim_copy()));
  EXPECT_EQ("a \t b", std_(string("\t a \t b \r\n").trim_copy()));
  EXPECT_EQ("a ", std_(string(" a ").trim_left_copy()));
  EXPECT_EQ(" a", std_(string(" a ").trim_right_copy()));
  EXPECT_FALSE(string::isWhiteSpace('\v'));
}

TEST(CommonList, OperationsAndFirstUse) {
  Common::list<string> l;
  EXPECT_EQ(l.begin(), l.end());
  l.push_back(string("b"));
  l.insert(l.begin(), string("a"));
  l.push_back(string("c"));
  EXPECT_EQ(3u, l.size());
  Common::list<string>::iterator it = l.begin();
  ++it;
  it = l.erase(it);
  EXPECT_EQ("c", std_(*it));
  --it;
  EXPECT_EQ("a", std_(*it));
  l.pop_front();
  l.pop_back();
  EXPECT_EQ(l.begin(), l.end());
  l.pop_back();  // on an empty list: no damage
  l.erase(l.end());
  l.push_back(string("z"));
  Common::list<string>::const_iterator cit = l.begin();
  EXPECT_EQ("z", std_(*cit));
}

TEST(CommonPool, AllocateAndFree) {
  using P = Common::GlobalStaticAllocator;
  void* first = P::allocate(1);
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(655350u, Common::s_gTotalHeapMemory);
  EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(first) % 8);
  uint16_t header;
  memcpy(&header, static_cast<char*>(first) - 2, 2);
  EXPECT_EQ(6u, header);  // the smallest block: 8 bytes, header included
  P::deallocate(first);
  const uint16_t fresh = P::segment(0).pFreeListHead->wSize;
  EXPECT_EQ(P::capacity(0) + 2, fresh);
  EXPECT_GT(fresh, 65535 - 16);
  EXPECT_EQ(1u, P::segment(0).wNumFreeListNodes);

  // Freed in the order B, A, C: the segment becomes one block again.
  char* a = static_cast<char*>(P::allocate(10));
  char* b = static_cast<char*>(P::allocate(20));
  char* c = static_cast<char*>(P::allocate(30));
  EXPECT_EQ(a + 16, b);
  EXPECT_EQ(b + 24, c);
  memset(b, 0x77, 20);
  P::deallocate(b);
  EXPECT_EQ(2u, P::segment(0).wNumFreeListNodes);
  P::deallocate(a);
  EXPECT_EQ(2u, P::segment(0).wNumFreeListNodes);
  P::deallocate(c);
  EXPECT_EQ(1u, P::segment(0).wNumFreeListNodes);
  EXPECT_EQ(fresh, P::segment(0).pFreeListHead->wSize);

  // A whole segment, then nothing larger; the next request goes on.
  void* whole = P::allocate(P::capacity(0));
  ASSERT_NE(nullptr, whole);
  EXPECT_EQ(0u, P::segment(0).wNumFreeListNodes);
  EXPECT_EQ(nullptr, P::allocate(65534));
  const unsigned char* second = reinterpret_cast<const unsigned char*>(P::segment(1).pFreeListHead);
  void* next = P::allocate(8);
  EXPECT_EQ(second + 2, static_cast<unsigned char*>(next));
  P::deallocate(next);
  P::deallocate(whole);

  // Segment 0 in three free blocks: the fresher segment 1 serves first.
  void* x[5];
  for (int i = 0; i < 5; ++i) x[i] = P::allocate(100);
  P::deallocate(x[1]);
  P::deallocate(x[3]);
  EXPECT_EQ(3u, P::segment(0).wNumFreeListNodes);
  void* y = P::allocate(100);
  EXPECT_EQ(second + 2, static_cast<unsigned char*>(y));
  P::deallocate(y);
  for (int i : {0, 2, 4}) P::deallocate(x[i]);
  for (int s = 0; s < 3; ++s) EXPECT_EQ(1u, P::segment(s).wNumFreeListNodes) << s;

  int heap = 0;
  P::deallocate(&heap + 1);  // outside the pool: ignored
  EXPECT_EQ(1u, P::segment(0).wNumFreeListNodes);
  P::UnitTest();
  for (int s = 0; s < P::MAX_SEGMENTS; ++s) EXPECT_EQ(1u, P::segment(s).wNumFreeListNodes) << s;
}

TEST(CommonPool, LocalSlotsByPolicy) {
  Common::LocalAllocatorImpl local;
  unsigned char storage[2 * 8];
  unsigned char tags[2] = {0, 0};
  EXPECT_EQ(storage, local.newImpl(8, 2, storage, tags, Common::eALLOC_ERROR));
  EXPECT_EQ(storage + 8, local.newImpl(8, 2, storage, tags, Common::eALLOC_ERROR));
  EXPECT_EQ(nullptr, local.newImpl(8, 2, storage, tags, Common::eALLOC_ERROR));
  EXPECT_EQ(nullptr, local.newImpl(8, 2, storage, tags, Common::eALLOC_DEBUG_ERROR));
  EXPECT_EQ(storage, local.newImpl(8, 2, storage, tags, Common::eALLOC_REUSE_LAST_ALLOCATION));
  void* pooled = local.newImpl(8, 2, storage, tags, Common::eALLOC_FROM_GLOBAL_STATIC_HEAP);
  ASSERT_NE(nullptr, pooled);
  EXPECT_GE(static_cast<const unsigned char*>(pooled), Common::GlobalStaticAllocator::pool());
  local.deleteImpl(pooled, 8, 2, storage, tags, Common::eALLOC_FROM_GLOBAL_STATIC_HEAP);
  local.deleteImpl(storage + 8, 8, 2, storage, tags, Common::eALLOC_FROM_GLOBAL_STATIC_HEAP);
  for (int i = 8; i < 16; ++i) EXPECT_EQ(0xDD, storage[i]);
  EXPECT_EQ(storage + 8, local.newImpl(8, 2, storage, tags, Common::eALLOC_ERROR));
  for (int s = 0; s < Common::GlobalStaticAllocator::MAX_SEGMENTS; ++s)
    EXPECT_EQ(1u, Common::GlobalStaticAllocator::segment(s).wNumFreeListNodes);
}

struct Counted {
  static int deleted;
  virtual ~Counted() { ++deleted; }
};
int Counted::deleted = 0;

TEST(CommonSharedPtr, DeletesOnceWithTheLastOwner) {
  Counted::deleted = 0;
  {
    Common::shared_ptr<Counted> a(new Counted);
    {
      Common::shared_ptr<Counted> b(nullptr);
      b = a;
      b = a;  // the same count: no change
      EXPECT_EQ(2, a.use_count());
    }
    EXPECT_EQ(0, Counted::deleted);
  }
  EXPECT_EQ(1, Counted::deleted);
}

TEST(CommonStreams, BufferPages) {
  Common::OutputStreamToBuffer out(4);
  out.Write("0123456789", 10);
  EXPECT_EQ(3u, out.pageCount());
  EXPECT_EQ(2u, out.lastPageSize());
  EXPECT_EQ("0123456789", std_(out.buffer()));
  EXPECT_EQ("0123456789", std_(out.buffer()));
  out.Write("a\0c", 3);
  EXPECT_EQ(std::string("0123456789a\0c", 13), std_(out.buffer()));
  out.Clear();
  EXPECT_EQ("", std_(out.buffer()));
  Common::OutputStreamToBuffer eight(4);
  eight.Write("01234567", 8);
  EXPECT_EQ(3u, eight.pageCount());
  EXPECT_EQ(0u, eight.lastPageSize());
  EXPECT_EQ(8u, eight.buffer().size());
  Common::OutputStreamToBuffer dflt(0);
  dflt.Write(std::string(8192, 'x').data(), 8192);
  EXPECT_EQ(2u, dflt.pageCount());
}

TEST(CommonStreams, LinesAndCharacters) {
  struct Case { std::string text; std::vector<std::string> lines; } cases[] = {
      {"one\n\rtwo", {"one", "two"}},
      {"one\r\ntwo\n", {"one\r", "two"}},
      {"last", {"last"}},
  };
  for (const Case& c : cases) {
    Common::InputStreamFromBuffer in{string(c.text.data(), c.text.size())};
    in << Common::InputStream::readLine;
    std::vector<std::string> got;
    while (!in.isEndOfStream()) {
      string line;
      in >> line;
      got.push_back(std_(line));
    }
    EXPECT_EQ(c.lines, got) << c.text;
  }
  Common::InputStreamFromBuffer chars{string("ab")};
  chars << Common::InputStream::readCharacter;
  string ch("q");
  chars >> ch;
  EXPECT_EQ("a", std_(ch));
  chars >> ch;
  EXPECT_EQ("b", std_(ch));
  chars >> ch;
  EXPECT_EQ("b", std_(ch));

  KAVTest::TempDir dir;
  KAVTest::writeFile(dir("crlf"), "one\r\ntwo\r\nlast");
  Common::InputStreamFromFile file(dir("crlf").c_str());
  file << Common::InputStream::readLine;
  std::vector<std::string> got;
  while (!file.isEndOfStream()) {
    string line;
    file >> line;
    got.push_back(std_(line));
  }
  EXPECT_EQ((std::vector<std::string>{"one", "two", "last"}), got);

  KAVTest::writeFile(dir("nul"), std::string("ab\0cd", 5));
  Common::InputStreamFromFile whole(dir("nul").c_str());
  string first;
  whole << Common::InputStream::readCharacter >> first << Common::InputStream::readBuffer;
  string rest;
  whole >> rest;
  EXPECT_EQ(std::string("b\0cd", 4), std_(rest));
  Common::InputStreamFromFile missing(dir("none").c_str());
  string untouched("keep");
  missing >> untouched;
  EXPECT_TRUE(missing.isEndOfStream());
  EXPECT_EQ("keep", std_(untouched));
}

TEST(CommonStreams, FilesAndConsole) {
  KAVTest::TempDir dir;
  KAVTest::writeFile(dir("out"), "old contents");
  {
    Common::OutputStreamToFile f(dir("out").c_str(), false);
    f.Write("new", 3);
    EXPECT_EQ("new", KAVTest::readFile(dir("out")));  // reaches the file at once
  }
  {
    Common::OutputStreamToFile f(dir("out").c_str(), true);
    f << "+more";
  }
  EXPECT_EQ("new+more", KAVTest::readFile(dir("out")));
  Common::OutputStreamToFile closed(dir("no/such/dir").c_str(), false);
  EXPECT_FALSE(closed.isOpen());
  closed.Write("x", 1);

  KAVTest::StdoutCapture capture;
  Common::OutputStreamToConsole console;
  console << "100% %s %n";
  EXPECT_EQ("100% %s %n", capture.text());
}

TEST(CommonChecker, PausedIgnoresAndResumedReportsThenStops) {
  Common::Checker::Pause();
  Common::Checker::AssertFailed("x > 0", "paused", "f.cpp", 7);
  Common::Checker::Resume();
  KAVTest::TempDir dir;
  std::string report = dir("report");
  EXPECT_DEATH(
      {
        Common::Checker::RegisterOutputStream(
            Common::OutputStreamPtr(new Common::OutputStreamToFile(report.c_str(), false)));
        Common::Checker::AssertFailed("x > 0", "must hold", "f.cpp", 7);
      },
      "x > 0, must hold");
  EXPECT_EQ("CHECKX: Expression x > 0, must hold failed in file f.cpp line number 7\n", KAVTest::readFile(report));
}

TEST(CommonFilesystem, DirectoriesListsAndRemoval) {
  KAVTest::TempDir dir(true);
  namespace F = Common::Filesystem;
  EXPECT_TRUE(F::createDirectory(string("/")));
  EXPECT_TRUE(F::createDirectory(string(dir("x/y/z").c_str())));
  struct stat st;
  ASSERT_EQ(0, stat(dir("x/y/z").c_str(), &st));
  EXPECT_EQ(0755u, st.st_mode & 07777);
  EXPECT_TRUE(F::createDirectory(string(dir("x/y/z").c_str())));
  EXPECT_TRUE(F::createDirectory(string((dir("") + "\\b\\\\c//d").c_str())));
  EXPECT_TRUE(F::isDirectory(string(dir("b/c/d").c_str())));
  EXPECT_TRUE(F::createDirectory(string("rel")));
  EXPECT_TRUE(F::isDirectory(string(dir("rel").c_str())));
  KAVTest::writeFile(dir("file"), "12345");
  EXPECT_FALSE(F::createDirectory(string(dir("file/sub/deeper").c_str())));
  EXPECT_TRUE(F::isDirectory(string("")));
  EXPECT_FALSE(F::isDirectory(string(dir("file").c_str())));
  EXPECT_TRUE(F::isFile(string(dir("file").c_str())));
  EXPECT_FALSE(F::isFile(string(dir("x").c_str())));
  EXPECT_EQ(5u, F::getFileSize(string(dir("file").c_str())));
  EXPECT_EQ(0u, F::getFileSize(string(dir("none").c_str())));

  KAVTest::writeFile(dir("x/f1"), "1");
  KAVTest::writeFile(dir("x/f2"), std::string("a\0b", 3));
  EXPECT_EQ((std::vector<std::string>{"y"}), items(F::getDirectoryList(string(dir("x").c_str()))));
  std::vector<std::string> files = items(F::getFileList(string(dir("x").c_str())));
  std::sort(files.begin(), files.end());
  EXPECT_EQ((std::vector<std::string>{"f1", "f2"}), files);
  EXPECT_TRUE(items(F::getFileList(string(dir("none").c_str()))).empty());
  EXPECT_TRUE(items(F::getDirectoryList(string(dir("none").c_str()))).empty());

  string contents("unchanged");
  EXPECT_FALSE(F::getContents(string(dir("none").c_str()), contents));
  EXPECT_EQ("unchanged", std_(contents));
  EXPECT_TRUE(F::getContents(string(dir("x/f2").c_str()), contents));
  EXPECT_EQ(std::string("a\0b", 3), std_(contents));

  // Links inside the tree are removed as links; their targets stay.
  KAVTest::writeFile(dir("keep/target"), "t");
  ASSERT_EQ(0, symlink(dir("keep").c_str(), dir("x/y/dirlink").c_str()));
  ASSERT_EQ(0, symlink(dir("keep/target").c_str(), dir("x/filelink").c_str()));
  ASSERT_EQ(0, symlink(dir("gone").c_str(), dir("x/dangling").c_str()));
  EXPECT_TRUE(F::isSymbolicLink(string(dir("x/filelink").c_str())));
  EXPECT_TRUE(F::remove(string(dir("x").c_str())));
  EXPECT_FALSE(KAVTest::fileExists(dir("x")));
  EXPECT_EQ("t", KAVTest::readFile(dir("keep/target")));
  EXPECT_TRUE(F::remove(string(dir("file").c_str())));
  EXPECT_FALSE(KAVTest::fileExists(dir("file")));
}

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

TEST(CommonCompression, RoundTripAndPeers) {
  KAVTest::TempDir dir;
  std::string data;
  for (int i = 0; i < 200000; ++i) data += char('a' + (i * 7919) % 23);
  data[5] = '\0';
  KAVTest::writeFile(dir("plain"), data);

  using namespace Common;
  OutputStreamToBuffer* packed = new OutputStreamToBuffer(0);
  OutputStreamPtr packedPtr(packed);
  ASSERT_TRUE(Compression::deflate(InputStreamPtr(new InputStreamFromFile(dir("plain").c_str())), packedPtr));
  OutputStreamToBuffer* unpacked = new OutputStreamToBuffer(0);
  OutputStreamPtr unpackedPtr(unpacked);
  ASSERT_TRUE(Compression::inflate(InputStreamPtr(new InputStreamFromBuffer(packed->buffer())), unpackedPtr));
  EXPECT_EQ(data, std_(unpacked->buffer()));

  // Python's zlib reads ours; ours reads Python's zlib and gzip.
  KAVTest::writeFile(dir("ours.z"), std_(packed->buffer()));
  const std::string py = "python3 -c 'import sys,zlib,gzip; d=open(sys.argv[1],\"rb\").read(); ";
  ASSERT_TRUE(run(py + "assert zlib.decompress(open(sys.argv[2],\"rb\").read())==d' " + dir("plain") + " " +
                  dir("ours.z")));
  for (const char* maker : {"zlib.compress(d,9)", "gzip.compress(d)"}) {
    ASSERT_TRUE(run(py + "open(sys.argv[2],\"wb\").write(" + maker + ")' " + dir("plain") + " " + dir("theirs")));
    OutputStreamToBuffer* out = new OutputStreamToBuffer(0);
    OutputStreamPtr outPtr(out);
    EXPECT_TRUE(Compression::inflate(InputStreamPtr(new InputStreamFromFile(dir("theirs").c_str())), outPtr))
        << maker;
    EXPECT_EQ(data, std_(out->buffer())) << maker;
  }

  // More than 32 MiB out, a cut stream, no stream: false, nothing written.
  ASSERT_TRUE(run(py + "open(sys.argv[2],\"wb\").write(zlib.compress(bytes(33554433)))' " + dir("plain") + " " +
                  dir("big")));
  std::string cut = std_(packed->buffer()).substr(0, 100);
  for (const std::string& input : {KAVTest::readFile(dir("big")), cut, std::string("not zlib")}) {
    OutputStreamToBuffer* out = new OutputStreamToBuffer(0);
    OutputStreamPtr outPtr(out);
    EXPECT_FALSE(Compression::inflate(InputStreamPtr(new InputStreamFromBuffer(string(input.data(), input.size()))),
                                      outPtr));
    EXPECT_EQ(0u, out->buffer().size());
  }
}

}  // namespace
