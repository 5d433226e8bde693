// The binding's value classes over the stand-in object manager's broker.

#include <gtest/gtest.h>

#include "CmpiCpp.h"
#include "ObjectManager.h"
#include "OmObjects.h"

using namespace CmpiCpp;

namespace {

class Binding : public ::testing::Test {
protected:
    Binding() : om(config()), broker(om.broker()) {}
    static Cimom::Config config()
    {
        Cimom::Config c;
        c.log = [](const std::string&) {};
        return c;
    }
    CmpiObjectPath path(const std::string& ns, const std::string& cls) { return makeCmpiObjectPath(broker, ns, cls); }
    CMPIrc rcOf(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const CmpiStatus& s) {
            return s.getRC();
        }
        return CMPI_RC_OK;
    }
    static CMPIData typed16(CMPIUint16 v)
    {
        CMPIData d{CMPI_uint16, CMPI_goodValue, {}};
        d.value.uint16 = v;
        return d;
    }
    static CMPIData typed32(CMPIUint32 v)
    {
        CMPIData d{CMPI_uint32, CMPI_goodValue, {}};
        d.value.uint32 = v;
        return d;
    }
    Cimom::ObjectManager om;
    CmpiBroker broker;
};

TEST_F(Binding, NamesCompareWithoutCase)
{
    EXPECT_EQ(CmpiName("KAV_Fan"), CmpiName("kav_fan"));
    EXPECT_NE(CmpiName("KAV_Fan"), CmpiName("KAV_Fans"));
    EXPECT_TRUE(CmpiName(static_cast<const char*>(nullptr)).empty());
    std::ostringstream out;
    out << CmpiName("Role");
    EXPECT_EQ("Role", out.str());
}

TEST_F(Binding, PathTextIsCanonical)
{
    CmpiObjectPath p = makeCmpiObjectPath(broker, "root/qnz", "KAV_Fan", "host1");
    p.addKey("DeviceID", "fan \"1\" \\ a");
    p.addKey("CreationClassName", "KAV_Fan");
    EXPECT_EQ("//host1/root/qnz:KAV_Fan.CreationClassName=\"KAV_Fan\",DeviceID=\"fan \\\"1\\\" \\\\ a\"", p.str());

    CmpiObjectPath a = path("root/qnz", "KAV_Assoc");
    a.addKey("Dependent", p);
    EXPECT_EQ("root/qnz:KAV_Assoc.Dependent=\"//host1/root/qnz:KAV_Fan.CreationClassName=\\\"KAV_Fan\\\","
              "DeviceID=\\\"fan \\\\\\\"1\\\\\\\" \\\\\\\\ a\\\"\"",
              a.str());
    EXPECT_EQ("", makeCmpiObjectPath(broker).str());

    // The text survives a parse, so a client can name what a provider built.
    CMPIObjectPath* back = Cimom::parseObjectPath(a.str());
    CmpiObjectPath parsed(back);
    EXPECT_EQ(a.str(), parsed.str());
    EXPECT_EQ(a, parsed);
}

TEST_F(Binding, PathEquality)
{
    CmpiObjectPath p = makeCmpiObjectPath(broker, "root/qnz", "KAV_Fan", "host1");
    p.addKey("CreationClassName", "KAV_Fan");
    p.addKey("DeviceID", "1");

    CmpiObjectPath q = makeCmpiObjectPath(broker, "ROOT/QNZ", "kav_fan", "HOST1");
    q.addKey("deviceid", "1"); // other order, other case of names
    q.addKey("CREATIONCLASSNAME", "KAV_Fan");
    EXPECT_EQ(p, q);
    EXPECT_EQ(p.str(), CmpiObjectPath(p).str());

    struct Case {
        const char* what;
        std::function<void(CmpiObjectPath&)> change;
    } cases[] = {
        {"host", [](CmpiObjectPath& x) { x.setHost("other"); }},
        {"no host", [](CmpiObjectPath& x) { x.setHost(""); }},
        {"namespace", [](CmpiObjectPath& x) { x.setNameSpace("root/cimv2"); }},
        {"class", [](CmpiObjectPath& x) { x.setClassName("KAV_Sensor"); }},
        {"key value case", [](CmpiObjectPath& x) { x.addKey("CreationClassName", "kav_fan"); }},
        {"extra key", [](CmpiObjectPath& x) { x.addKey("Other", "1"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CmpiObjectPath changed(p);
        c.change(changed);
        EXPECT_NE(p, changed);
    }
    EXPECT_TRUE(makeCmpiObjectPath(broker).empty());
    EXPECT_FALSE(p.empty());
}

// A key's value compares by its text, whatever kind of value gives it.
TEST_F(Binding, PathKeysCompareByTheirText)
{
    CmpiObjectPath ref = makeCmpiObjectPath(broker, "root/qnz", "KAV_Fan", "host1");
    ref.addKey("DeviceID", "1");
    CmpiObjectPath otherRef(ref);
    otherRef.addKey("DeviceID", "2");
    struct Case {
        const char* what;
        std::function<void(CmpiObjectPath&)> a, b;
        bool equal;
    } cases[] = {
        {"one integer", [](CmpiObjectPath& x) { x.addKey("K", CmpiData(typed16(5))); },
         [](CmpiObjectPath& x) { x.addKey("K", CmpiData(typed16(5))); }, true},
        {"two integers", [](CmpiObjectPath& x) { x.addKey("K", CmpiData(typed16(5))); },
         [](CmpiObjectPath& x) { x.addKey("K", CmpiData(typed16(6))); }, false},
        {"an integer of another type", [](CmpiObjectPath& x) { x.addKey("K", CmpiData(typed16(5))); },
         [](CmpiObjectPath& x) { x.addKey("K", CmpiData(typed32(5))); }, true},
        {"an integer and its text", [](CmpiObjectPath& x) { x.addKey("K", CmpiData(typed32(5))); },
         [](CmpiObjectPath& x) { x.addKey("K", "5"); }, true},
        {"strings differing in case", [](CmpiObjectPath& x) { x.addKey("K", "a"); },
         [](CmpiObjectPath& x) { x.addKey("K", "A"); }, false},
        {"one path", [&](CmpiObjectPath& x) { x.addKey("K", ref); },
         [&](CmpiObjectPath& x) { x.addKey("K", CmpiObjectPath(ref)); }, true},
        {"two paths", [&](CmpiObjectPath& x) { x.addKey("K", ref); },
         [&](CmpiObjectPath& x) { x.addKey("K", otherRef); }, false},
        {"a path and its text", [&](CmpiObjectPath& x) { x.addKey("K", ref); },
         [&](CmpiObjectPath& x) { x.addKey("K", ref.str()); }, true},
        {"null and the empty text", [](CmpiObjectPath& x) { x.addKey("K", CmpiData()); },
         [](CmpiObjectPath& x) { x.addKey("K", ""); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CmpiObjectPath a = path("root/qnz", "KAV_Thing"), b = path("root/qnz", "KAV_Thing");
        c.a(a);
        c.b(b);
        EXPECT_EQ(c.equal, a == b);
        EXPECT_EQ(c.equal, b == a);
    }
}

TEST_F(Binding, KeysAndProperties)
{
    CmpiObjectPath p = path("root/qnz", "KAV_Fan");
    p.addKey("DeviceID", "1");
    EXPECT_EQ(1u, p.getKeyCount());
    EXPECT_EQ("1", p.getKey("deviceid").str());
    EXPECT_EQ(CMPI_RC_ERR_NO_SUCH_PROPERTY, rcOf([&] { p.getKey("Missing"); }));
    EXPECT_EQ(CmpiName("DeviceID"), p.getKeyAt(0).first);
    EXPECT_EQ(CMPI_RC_ERR_NO_SUCH_PROPERTY, rcOf([&] { p.getKeyAt(1); }));

    CmpiInstance i = makeCmpiInstance(broker, p);
    i.addProperty("B", "first");
    i.addProperty("A", static_cast<CMPIUint16>(2));
    i.addProperty("b", "replaced"); // same property: keeps its place
    ASSERT_EQ(2u, i.getPropertyCount());
    EXPECT_EQ("B", i.getPropertyAt(0).first.str());
    EXPECT_EQ("replaced", i.getPropertyAt(0).second.str());
    EXPECT_EQ(CMPI_RC_ERR_NOT_FOUND, rcOf([&] { i.getProperty("Missing"); }));
    EXPECT_EQ(p, i.getPath());
    EXPECT_EQ(CmpiName("KAV_Fan"), i.getClassName());
}

TEST_F(Binding, EveryPropertyTypeRoundTrips)
{
    CmpiInstance i = makeCmpiInstance(broker, path("root/qnz", "KAV_Fan"));
    CmpiObjectPath ref = path("root/qnz", "KAV_Other");
    ref.addKey("K", "v");
    std::stringstream text;
    text << "n=" << 5;
    i.addProperty("str", std::string("s"));
    i.addProperty("chars", "c");
    i.addProperty("stream", text);
    i.addProperty("bool", true);
    i.addProperty("u8", static_cast<CMPIUint8>(255));
    i.addProperty("s8", static_cast<CMPISint8>(-1));
    i.addProperty("u16", static_cast<CMPIUint16>(65535));
    i.addProperty("s16", static_cast<CMPISint16>(-2));
    i.addProperty("u32", static_cast<CMPIUint32>(4000000000u));
    i.addProperty("s32", -3);
    i.addProperty("u64", static_cast<CMPIUint64>(18000000000000000000ULL));
    i.addProperty("s64", static_cast<CMPISint64>(-4));
    i.addProperty("r32", 1.5f);
    i.addProperty("r64", 2.25);
    i.addProperty("ref", ref);
    i.addProperty("when", makeCmpiDateTime(broker, static_cast<time_t>(86400)));
    i.addProperty("span", makeCmpiDateTime(broker, 90061000001ULL, true));

    struct Case {
        const char* name;
        CMPIType type;
        const char* text;
    } cases[] = {
        {"str", CMPI_string, "s"},      {"chars", CMPI_string, "c"},
        {"stream", CMPI_string, "n=5"}, {"bool", CMPI_boolean, "true"},
        {"u8", CMPI_uint8, "255"},      {"s8", CMPI_sint8, "-1"},
        {"u16", CMPI_uint16, "65535"},  {"s16", CMPI_sint16, "-2"},
        {"u32", CMPI_uint32, "4000000000"}, {"s32", CMPI_sint32, "-3"},
        {"u64", CMPI_uint64, "18000000000000000000"}, {"s64", CMPI_sint64, "-4"},
        {"r32", CMPI_real32, "1.5"},    {"r64", CMPI_real64, "2.25"},
        {"ref", CMPI_ref, "root/qnz:KAV_Other.K=\"v\""},
        {"when", CMPI_dateTime, "19700102000000.000000+000"},
        {"span", CMPI_dateTime, "00000001010101.000001:000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CmpiData d = i.getProperty(c.name);
        EXPECT_EQ(c.type, d.getType());
        EXPECT_FALSE(d.isNull());
        EXPECT_EQ(c.text, d.str());
    }
    EXPECT_EQ(65535, static_cast<CMPIUint16>(i.getProperty("u16")));
    EXPECT_EQ(4000000000u, static_cast<CMPIUint32>(i.getProperty("u32")));
    EXPECT_TRUE(i.getProperty("bool").getBoolean());
    EXPECT_EQ(160, i.getProperty("u32").toCMPI().type);
    EXPECT_EQ(4000000000u, i.getProperty("u32").toCMPI().value.uint32);
    EXPECT_EQ(ref, CmpiObjectPath(i.getProperty("ref")));
    CmpiDateTime when = i.getProperty("when");
    EXPECT_EQ(86400, when.getTimeT());
    EXPECT_FALSE(when.isInterval());
    EXPECT_TRUE(CmpiDateTime(i.getProperty("span")).isInterval());

    // Conversions to another type or from a null value fail.
    EXPECT_EQ(CMPI_RC_ERR_TYPE_MISMATCH, rcOf([&] { static_cast<CMPIUint32>(i.getProperty("u16")); }));
    EXPECT_EQ(CMPI_RC_ERR_TYPE_MISMATCH, rcOf([&] { std::string s = i.getProperty("u16"); }));
    EXPECT_EQ(CMPI_RC_ERR_TYPE_MISMATCH, rcOf([&] { CmpiArray a = i.getProperty("str"); }));
    EXPECT_EQ(CMPI_RC_ERR_INVALID_DATA_TYPE, rcOf([&] { static_cast<CMPIUint16>(CmpiData()); }));
    EXPECT_EQ("uint16", CmpiData::typeToString(CMPI_uint16A));
}

// A C string is passed as the char* itself cast to const CMPIValue*, by
// the binding to the broker and by a standard provider to the stand-in.
TEST_F(Binding, CStringsPassAsThemselves)
{
    const char* text = "some text";
    const CMPIValue* v = reinterpret_cast<const CMPIValue*>(text);
    auto rawText = [](const CMPIData& d) {
        EXPECT_EQ(CMPI_string, d.type);
        return std::string(d.value.string ? d.value.string->ft->getCharPtr(d.value.string, nullptr) : "<null>");
    };

    CmpiObjectPath p = path("root/qnz", "KAV_Fan");
    CmpiInstance i = makeCmpiInstance(broker, p);
    CmpiArgs a = makeCmpiArgs(broker);
    CmpiArray arr = makeCmpiArray(broker, 1, CMPI_string);
    Cimom::OmContext* ctx = Cimom::newContext();
    const CMPIContext* c = Cimom::contextOf(ctx);

    // The standard form goes in raw and reads back through the binding...
    struct Raw {
        const char* what;
        std::function<CMPIStatus()> set;
        std::function<CmpiData()> get;
    } raws[] = {
        {"setProperty", [&] { return i.toCMPI()->ft->setProperty(i.toCMPI(), "P", v, CMPI_chars); },
         [&] { return i.getProperty("P"); }},
        {"addKey", [&] { return p.toCMPI()->ft->addKey(const_cast<CMPIObjectPath*>(p.toCMPI()), "K", v, CMPI_chars); },
         [&] { return p.getKey("K"); }},
        {"addArg", [&] { return a.toCMPI()->ft->addArg(a.toCMPI(), "A", v, CMPI_chars); },
         [&] { return a.getArg("A"); }},
        {"setElementAt",
         [&] { return arr.toCMPI()->ft->setElementAt(const_cast<CMPIArray*>(arr.toCMPI()), 0, v, CMPI_chars); },
         [&] { return arr.getElementAt(0); }},
        {"addEntry", [&] { return c->ft->addEntry(c, "E", v, CMPI_chars); },
         [&] { return CmpiData(c->ft->getEntry(c, "E", nullptr)); }},
    };
    for (const Raw& r : raws) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(CMPI_RC_OK, r.set().rc);
        EXPECT_EQ(text, r.get().str());
    }

    // ... and what the binding sets reads back raw as the same text.
    i.addProperty("Q", "from the binding");
    p.addKey("L", std::string("from the binding"));
    a.addArg("B", "from the binding");
    arr.setElementAt(0, "from the binding");
    EXPECT_EQ("from the binding", rawText(i.toCMPI()->ft->getProperty(i.toCMPI(), "Q", nullptr)));
    EXPECT_EQ("from the binding", rawText(p.toCMPI()->ft->getKey(p.toCMPI(), "L", nullptr)));
    EXPECT_EQ("from the binding", rawText(a.toCMPI()->ft->getArg(a.toCMPI(), "B", nullptr)));
    EXPECT_EQ("from the binding", rawText(arr.toCMPI()->ft->getElementAt(arr.toCMPI(), 0, nullptr)));

    // returnData takes it alike.
    std::string returned;
    Cimom::OmResult result([&](const CMPIData& d) { returned = rawText(d); });
    EXPECT_EQ(CMPI_RC_OK, result.toCMPI()->ft->returnData(result.toCMPI(), v, CMPI_chars).rc);
    EXPECT_EQ(text, returned);
    Cimom::deleteContext(ctx);
}

TEST_F(Binding, ArraysKeepNullElements)
{
    CmpiArray a = makeCmpiArray(broker, 3, CMPI_string);
    a.setElementAt(0, "x");
    a.setElementAt(2, std::string("z"));
    EXPECT_EQ(3u, a.getSize());
    EXPECT_EQ(CMPI_string, a.getSimpleType());
    EXPECT_TRUE(a.getElementAt(1).isNull());
    EXPECT_EQ(CMPI_RC_ERR_NO_SUCH_PROPERTY, rcOf([&] { a.getElementAt(3); }));
    EXPECT_EQ(CMPI_RC_ERR_TYPE_MISMATCH, rcOf([&] { a.setElementAt(0, static_cast<CMPIUint16>(1)); }));

    CmpiInstance i = makeCmpiInstance(broker, path("root/qnz", "KAV_Fan"));
    i.addProperty("Tags", a);
    CmpiData d = i.getProperty("Tags");
    EXPECT_TRUE(d.isArray());
    EXPECT_EQ(CMPI_string, d.getType()); // the element type
    EXPECT_EQ(CMPI_stringA, d.toCMPI().type);
    EXPECT_EQ("{\"x\",,\"z\"}", d.str());
    CmpiArray back = d;
    EXPECT_EQ("z", back.getElementAt(2).str());

    CmpiArray u = makeCmpiArray(broker, 2, CMPI_uint16);
    u.setElementAt(1, static_cast<CMPIUint16>(7));
    EXPECT_EQ(7, static_cast<CMPIUint16>(u.getElementAt(1)));
}

// A copy of an instance that holds arrays takes more arrays and keeps its
// own (a broker that packs its clones damages them otherwise: the copy is
// rebuilt before an array is added), its path, properties and their order.
TEST_F(Binding, CopiesTakeArraysAndKeepTheirOwn)
{
    CmpiObjectPath p = path("root/qnz", "KAV_Fan");
    p.addKey("DeviceID", "1");
    CmpiInstance first = makeCmpiInstance(broker, p);
    first.addProperty("DeviceID", "1");
    CmpiArray a = makeCmpiArray(broker, 2, CMPI_string);
    a.setElementAt(0, "x");
    a.setElementAt(1, "y");
    first.addProperty("Tags", a);
    first.addProperty("Speed", static_cast<CMPIUint32>(4200));
    for (int copyBy = 0; copyBy < 2; copyBy++) {
        SCOPED_TRACE(copyBy ? "assigned" : "constructed");
        CmpiInstance copy = first;
        if (copyBy) {
            copy = makeCmpiInstance(broker, path("root/qnz", "KAV_Other"));
            copy = first;
        }
        CmpiArray u = makeCmpiArray(broker, 1, CMPI_uint16);
        u.setElementAt(0, static_cast<CMPIUint16>(2));
        copy.addProperty("OperationalStatus", u);
        copy.addProperty("Tags", a);
        EXPECT_EQ(p, copy.getPath());
        ASSERT_EQ(4u, copy.getPropertyCount());
        const char* order[] = {"DeviceID", "Tags", "Speed", "OperationalStatus"};
        for (unsigned i = 0; i < 4; i++)
            EXPECT_EQ(CmpiName(order[i]), copy.getPropertyAt(i).first);
        EXPECT_EQ("{\"x\",\"y\"}", copy.getProperty("Tags").str());
        EXPECT_EQ("{2}", copy.getProperty("OperationalStatus").str());
        EXPECT_EQ(4200u, static_cast<CMPIUint32>(copy.getProperty("Speed")));
    }
    EXPECT_EQ(3u, first.getPropertyCount());
}

TEST_F(Binding, ArgsFromTheRawBrokerAreAdopted)
{
    const CMPIBroker* mb = broker.toCMPI();
    CmpiArgs in(mb->eft->newArgs(mb, nullptr));
    in.addArg("ClassName", "KAV_Fan");
    in.addArg("Status", static_cast<CMPIUint16>(2));
    EXPECT_EQ(2u, in.getArgCount());
    EXPECT_EQ("Status", in.getArgAt(1).first.str());
    EXPECT_EQ(2, static_cast<CMPIUint16>(in.getArgAt(1).second));
    EXPECT_EQ(CMPI_RC_ERR_NO_SUCH_PROPERTY, rcOf([&] { in.getArg("Missing"); }));
    CmpiArgs copy(in);
    copy.addArg("Extra", true);
    EXPECT_EQ(2u, in.getArgCount());
}

TEST_F(Binding, DateTimeTexts)
{
    CmpiDateTime t = makeCmpiDateTime(broker, std::string("20260102030405.000006-060"));
    EXPECT_EQ("20260102040405.000006+000", t.str()); // local time one hour west of UTC
    CmpiDateTime span = makeCmpiDateTime(broker, std::string("00000002030405.000000:000"));
    EXPECT_TRUE(span.isInterval());
    EXPECT_EQ(((2 * 24 + 3) * 60 + 4) * 60 + 5, span.getTimeT());
    for (const char* bad : {"", "2026", "20261302030405.000006+000", "20260102030405x000006+000",
                            "00000002030405.000000:001"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(CMPI_RC_ERR_INVALID_PARAMETER, rcOf([&] { makeCmpiDateTime(broker, std::string(bad)); }));
    }
    EXPECT_FALSE(makeCurrentDateTime(broker).isInterval());
}

TEST_F(Binding, StatusText)
{
    EXPECT_EQ("CMPI_RC_ERR_NOT_FOUND (6)", CmpiStatus(CMPI_RC_ERR_NOT_FOUND).str());
    EXPECT_EQ("CMPI_RC_ERR_METHOD_NOT_FOUND (17): PerformWork", CmpiStatus(17, "PerformWork").str());
    EXPECT_FALSE(CmpiStatus(17).hasMsg());
    EXPECT_TRUE(CmpiStatus(17, "").hasMsg());
    CMPIStatus raw = {CMPI_RC_ERROR_SYSTEM, nullptr};
    EXPECT_EQ(CMPI_RC_ERROR_SYSTEM, CmpiStatus(raw).getRC());
}

TEST_F(Binding, MalformedPathTexts)
{
    for (const char* bad : {"", "root/qnz:", "root/qnz:KAV_Fan.", "root/qnz:KAV_Fan.Id", "root/qnz:KAV_Fan.Id=\"1",
                            "root/qnz:KAV_Fan.Id=abc", "root/qnz:KAV_Fan Id=1", "//host", "root/qnz:KAV_Fan.Id=1,",
                            // Numbers beyond 64 bits, and a key named twice (in any case).
                            "root/qnz:KAV_Fan.N=18446744073709551616", "root/qnz:KAV_Fan.N=-9223372036854775809",
                            "root/qnz:KAV_Fan.N=- 1", "root/qnz:KAV_Fan.Id=\"1\",ID=\"2\"",
                            "root/qnz:KAV_Fan.Id=1,Id=1"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(CMPI_RC_ERR_INVALID_PARAMETER, rcOf([&] { Cimom::parseObjectPath(bad); }));
    }
    CmpiObjectPath p(Cimom::parseObjectPath("//h/root/qnz:KAV_Fan.N=-5,B=true,Id=\"x,y\""));
    EXPECT_EQ("//h/root/qnz:KAV_Fan.B=true,Id=\"x,y\",N=-5", p.str());
    // The ends of the ranges still parse.
    CmpiObjectPath ends(Cimom::parseObjectPath("root/qnz:KAV_Fan.Max=18446744073709551615,Min=-9223372036854775808"));
    EXPECT_EQ(18446744073709551615ULL, static_cast<CMPIUint64>(ends.getKey("Max")));
    EXPECT_EQ(INT64_MIN, static_cast<CMPISint64>(ends.getKey("Min")));
}

// A provider that overrides nothing but its unload answer.
class Bare : public CmpiMethodProvider {
public:
    explicit Bare(const CMPIBroker* b) : _b(b) {}
    const CMPIBroker* getBroker() override { return _b; }
    unloadBehaviour unloadOK(const CmpiContext&) override { return answer; }
    unloadBehaviour answer = okToUnload;

private:
    const CMPIBroker* _b;
};

TEST_F(Binding, ProviderTablesAnswerTheirDefaults)
{
    Bare* p = new Bare(om.broker());
    p->incRefcount(); // the one table handed out
    CMPIMethodMI* mi = p->getMethodMI();
    Cimom::OmContext* octx = Cimom::newContext();
    const CMPIContext* ctx = Cimom::contextOf(octx);
    CMPIArgs* in = Cimom::newArgs();
    CMPIArgs* out = Cimom::newArgs();
    CMPIObjectPath* op = Cimom::newObjectPath("root/qnz", "KAV_Fan");
    Cimom::OmResult result([](const CMPIData&) {});
    CMPIStatus st = mi->ft->invokeMethod(mi, ctx, result.toCMPI(), op, "Fly", in, out);
    EXPECT_EQ(CMPI_RC_ERR_METHOD_NOT_FOUND, st.rc);
    ASSERT_NE(nullptr, st.msg);
    EXPECT_STREQ("Fly", st.msg->ft->getCharPtr(st.msg, nullptr));
    st.msg->ft->release(st.msg);
    // Asked before an unload: the refusals keep the provider, the consent
    // cleans it up (and ASan sees it deleted).
    struct Case {
        CmpiProvider::unloadBehaviour answer;
        CMPIrc rc;
    } cases[] = {{CmpiProvider::doNotUnloadNow, CMPI_RC_DO_NOT_UNLOAD},
                 {CmpiProvider::neverUnload, CMPI_RC_NEVER_UNLOAD},
                 {CmpiProvider::okToUnload, CMPI_RC_OK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rc);
        if (c.rc != CMPI_RC_OK) {
            EXPECT_EQ(1, p->getRefcount());
        }
        p->answer = c.answer;
        EXPECT_EQ(c.rc, mi->ft->cleanup(mi, ctx, 0).rc);
    }
    op->ft->release(op);
    in->ft->release(in);
    out->ft->release(out);
    Cimom::deleteContext(octx);
}

} // namespace
