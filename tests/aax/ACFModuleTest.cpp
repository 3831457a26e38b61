// The built deliverable, loaded with dlopen and driven as an AAX host drives it.
#include "HostInterfacePtr.h"
#include "LoadedModule.h"
#include "SimHost.h"
#include "support/ThreadStorage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

using namespace simhost;

namespace {

// The result the tests expect from a throwing description and from a host that answers a null
// factory. It is written unsigned and cast, so a comparison with the module's signed result sees
// the same bits.
constexpr int32_t kUnexpected = int32_t(0x8000FFFFu);
// The result expected from a query for an id the object does not answer. The out slot must then be
// null.
constexpr int32_t kNoInterface = int32_t(0x80000004u);

// Each test gets a fresh host and a freshly loaded module. TearDown shuts the module down even
// when a failed ASSERT ended the test early.
class Module : public ::testing::Test {
protected:
    // Clears the switch that makes the description fail or throw, so a value set by one test
    // cannot reach another.
    void SetUp() override { unsetenv("BH_AAX_TEST_DESCRIPTION"); }
    void TearDown() override
    {
        // This can follow a Shutdown the test already made: a repeated Shutdown answers 0.
        module.Shutdown(nullptr);
        unsetenv("BH_AAX_TEST_DESCRIPTION");
    }
    // Declared first, destroyed last: the module releases host objects in TearDown.
    Host host;
    LoadedModule module{BH_AAX_MODULE};
};

// A non-null sentinel put into out slots before a call. It is only compared, never used, so a test
// can tell that the module wrote the slot rather than leaving it alone.
IACFUnknown* const kStale = reinterpret_cast<IACFUnknown*>(0x1234);

// Every object the description creates takes and drops references; the host keeps only what it asked to keep.
void ExpectDescriptionFreed(Host& host)
{
    // An empty list means every host object's references came back into balance. On failure gtest
    // prints the entries that did not.
    EXPECT_EQ(host.Unbalanced(), std::vector<std::string>{});
}

} // namespace

TEST(ModuleExports, ExactlyTheSevenEntryPoints)
{
    // -D reads the dynamic symbol table, the one dlopen resolves against, and --defined-only drops
    // the imports. The path is quoted in case it holds spaces.
    const std::string command = std::string(BH_NM) + " -D --defined-only '" + BH_AAX_DELIVERABLE + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        char address[64], type[8], name[400];
        // Each line gives address, type and name. The widths keep sscanf inside its buffers, and
        // lines without three fields are skipped.
        if (std::sscanf(line, "%63s %7s %399s", address, type, name) == 3)
            names.insert(name);
    }
    // A failing nm fails the test rather than passing with a partial set.
    ASSERT_EQ(pclose(pipe), 0);
    EXPECT_EQ(names, (std::set<std::string>{"ACFCanUnloadNow", "ACFGetClassFactory", "ACFGetSDKVersion",
                                            "ACFRegisterComponent", "ACFRegisterPlugin", "ACFShutdown",
                                            "ACFStartup"}));
}

// The library's own sources run nothing at load; the framework's and the plug-in's static objects are theirs.
TEST(ModuleExports, NothingOfTheLibraryRunsWhenTheModuleIsLoaded)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "sanitizers add constructors of their own";
#endif
    // The full symbol table, where GCC names each source file's static-initialisation function
    // _GLOBAL__sub_I_ followed by the source name.
    const std::string command = std::string(BH_NM) + " '" + BH_AAX_DELIVERABLE + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> constructors;
    char line[1024];
    int symbols = 0;
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        ++symbols;
        const std::string text(line);
        const auto at = text.find("_GLOBAL__sub_I_");
        // Skips the 15-character prefix and keeps the rest up to the last non-newline character.
        // For "t _GLOBAL__sub_I_ab\n", at is 2, the last kept index is 18, and the length is
        // 18-2-14=2, which gives "ab".
        if (at != std::string::npos)
            constructors.insert(text.substr(at + 15, text.find_last_not_of("\n") - at - 14));
    }
    pclose(pipe);
    // More symbols than the seven exports shows nm really read the file, since this listing's exit
    // status goes unchecked.
    EXPECT_GT(symbols, 7);
    EXPECT_FALSE(constructors.empty()) << "the framework's constructors are expected, so the search works";
    std::string library = BH_AAX_LIBRARY_SOURCES;
    for (const std::string& source : constructors)
        EXPECT_EQ((" " + library + " ").find(" " + source + " "), std::string::npos) << source;
}

// A library loaded at run time gets its thread-local storage from the loader, allocated on each thread's first
// touch, the host's audio thread's included: the module has none.
TEST(ModuleExports, NoThreadLocalStorage)
{
    EXPECT_FALSE(bh::test::HasThreadLocalStorage(BH_AAX_DELIVERABLE));
}

TEST_F(Module, AnswersItsVersionAndTheFixedEntryPoints)
{
    uint64_t version = 0;
    EXPECT_EQ(module.GetSDKVersion(&version), 0);
    EXPECT_EQ(version, 0x0000020200A32D42ull);
    // A null version slot is refused with an error rather than written through.
    EXPECT_EQ(module.GetSDKVersion(nullptr), -20004);

    IACFUnknown* out = kStale;
    // Nothing to register: success, and the sentinel is replaced by null.
    EXPECT_EQ(module.RegisterComponent(host.Unknown(), nullptr, &out), 0);
    EXPECT_EQ(out, nullptr);
    out = kStale;
    // This fails, but it still clears the out slot.
    EXPECT_EQ(module.GetClassFactory(host.Unknown(), nullptr, nullptr, &out), -20009);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(module.RegisterComponent(nullptr, nullptr, nullptr), -20004);
    EXPECT_EQ(module.GetClassFactory(nullptr, nullptr, nullptr, nullptr), -20004);
    EXPECT_EQ(module.CanUnloadNow(nullptr), 0);
    // None of these entry points called the host's unknown.
    EXPECT_EQ(host.UnknownObject().Calls(), std::vector<Call>{});
}

TEST_F(Module, StartsRegistersAndShutsDownWithEveryReferenceBalanced)
{
    ASSERT_EQ(module.Startup(host.Unknown()), 0);
    IACFUnknown* definition = kStale;
    ASSERT_EQ(module.RegisterPlugin(host.Unknown(), &definition), 0);

    // The host keeps the plug-in definition its collection answered.
    ASSERT_EQ(host.Created(Kind::Collection).size(), 1u);
    Object& collection = *host.Created(Kind::Collection)[0];
    // The collection's slot 0 calls are its queries for the definition; the last must carry the
    // plug-in definition id as text.
    const auto definitionQueries = collection.CallsAt(0);
    ASSERT_FALSE(definitionQueries.empty());
    EXPECT_EQ(definitionQueries.back().args[0], Arg(PluginDefinitionId().ToString()));
    ASSERT_NE(definition, nullptr);
    ASSERT_NE(definition, kStale);
    // Host objects are Interface records, so the answer can be read back. It should belong to a
    // plug-in definition and carry one reference, the caller's.
    auto* kept = reinterpret_cast<Interface*>(definition);
    EXPECT_EQ(kept->owner->kind(), Kind::PluginDefinition);
    EXPECT_EQ(kept->references, 1);

    // The description told the host about one effect with three components (the plug-in tests check what).
    EXPECT_EQ(collection.CallsAt(7).size(), 1u);
    EXPECT_EQ(host.Created(Kind::ComponentDescriptor).size(), 3u);
    // A started registration sends no traces to the host.
    EXPECT_EQ(host.Traces(), std::vector<Call>{});

    // The definition is a host object the module does not count, so with it still held
    // CanUnloadNow answers 0.
    EXPECT_EQ(module.CanUnloadNow(nullptr), 0);
    EXPECT_EQ(module.Shutdown(nullptr), 0);
    // Releasing the caller's single reference frees the definition, which the balance check then
    // confirms.
    EXPECT_EQ(HostRelease(definition), 0u);
    ExpectDescriptionFreed(host);
}

TEST_F(Module, CreatedObjectsCountUntilTheirLastRelease)
{
    IACFUnknown* definition = nullptr;
    ASSERT_EQ(module.RegisterPlugin(host.Unknown(), &definition), 0);
    HostRelease(definition);
    // Slot 7 of the effect descriptor got two calls. Each passed a creation function as its first
    // argument: first the parameters, then the GUI.
    const auto procs = host.Created(Kind::EffectDescriptor).at(0)->CallsAt(7);
    ASSERT_EQ(procs.size(), 2u);
    // The recorded const void* is cast back to a function taking nothing and returning
    // IACFUnknown*.
    auto createParams = reinterpret_cast<IACFUnknown* (*)()>(const_cast<void*>(std::get<const void*>(procs[0].args[0])));
    auto createGUI = reinterpret_cast<IACFUnknown* (*)()>(const_cast<void*>(std::get<const void*>(procs[1].args[0])));

    IACFUnknown* params = createParams();
    IACFUnknown* gui = createGUI();
    ASSERT_NE(params, nullptr);
    ASSERT_NE(gui, nullptr);
    // Each living object these functions made counts once. The count falls by one with each final
    // release below.
    EXPECT_EQ(module.CanUnloadNow(nullptr), 2);
    EXPECT_EQ(HostAddRef(params), 1u);  // handed over without a reference
    EXPECT_EQ(HostAddRef(gui), 1u);

    // sameInterface says whether the query answers the object's own pointer or another interface
    // of it. Either way the answer carries a reference of its own.
    struct Case { IACFUnknown* object; const char* id; int32_t result; bool sameInterface; };
    const Case cases[] = {
        {params, "{964E333D-334C-533F-C2C7-3834C3C23E3E}", 0, true},
        {params, "{F1F47D06-308F-4CC5-9C7C-50A83F8AB813}", 0, true},
        {params, "{D2540E9D-9163-42BB-A6FD-81E10EA32498}", 0, true},
        {params, "{00000000-0000-0000-C000-000000000046}", 0, false},
        {params, "{964E323D-424C-5E1A-2227-282423222E1E}", kNoInterface, false},
        {gui, "{964E323D-424C-5E1A-2227-282423222E1E}", 0, true},
        {gui, "{00000000-0000-0000-C000-000000000046}", 0, false},
        {gui, "{964E333D-334C-533F-C2C7-3834C3C23E3E}", kNoInterface, false},
    };
    for (const Case& c : cases) {
        void* out = kStale;
        EXPECT_EQ(HostQueryInterface(c.object, ParseId(c.id), &out), c.result) << c.id;
        if (c.result != 0) {
            EXPECT_EQ(out, nullptr) << c.id;
            continue;
        }
        EXPECT_EQ(out == c.object, c.sameInterface) << c.id;
        // Dropping the query's reference must leave the host's one, so the count is 1, not 0.
        EXPECT_EQ(HostRelease(static_cast<IACFUnknown*>(out)), 1u) << c.id;
    }
    EXPECT_EQ(HostRelease(params), 0u);
    EXPECT_EQ(module.CanUnloadNow(nullptr), 1);
    EXPECT_EQ(HostRelease(gui), 0u);
    EXPECT_EQ(module.CanUnloadNow(nullptr), 0);
    ExpectDescriptionFreed(host);
}

TEST_F(Module, RegistrationWithoutStartupTracesNothing)
{
    IACFUnknown* definition = nullptr;
    ASSERT_EQ(module.RegisterPlugin(host.Unknown(), &definition), 0);
    // Without Startup there are no host services, although the whole description ran.
    EXPECT_EQ(host.Created(Kind::HostServices), std::vector<Object*>{});
    HostRelease(definition);
    ExpectDescriptionFreed(host);
}

TEST_F(Module, StartupTwiceKeepsTheFirstServicesAndNullStartupDropsThem)
{
    Host other;
    EXPECT_EQ(module.Startup(host.Unknown()), 0);
    // A second Startup succeeds but asks the other host for nothing.
    EXPECT_EQ(module.Startup(other.Unknown()), 0);
    EXPECT_EQ(other.Created(), std::vector<Object*>{});
    EXPECT_EQ(host.Created(Kind::HostServices).size(), 2u);
    // A null Startup releases the services the first one kept, so the balance holds before any
    // Shutdown.
    EXPECT_EQ(module.Startup(nullptr), 0);
    ExpectDescriptionFreed(host);
    EXPECT_EQ(module.Shutdown(nullptr), 0);
    // Shutdown answers 0 with nothing started, and again when repeated.
    EXPECT_EQ(module.Shutdown(nullptr), 0);
}

TEST_F(Module, StartupOnAHostAnsweringANullFactoryFailsCleanly)
{
    host.AnswerNullFactory();
    // Startup fails and keeps nothing. A later Startup on a good host then gets its two services
    // objects as usual.
    EXPECT_EQ(module.Startup(host.Unknown()), kUnexpected);
    ExpectDescriptionFreed(host);
    Host good;
    EXPECT_EQ(module.Startup(good.Unknown()), 0);
    EXPECT_EQ(good.Created(Kind::HostServices).size(), 2u);
    EXPECT_EQ(module.Shutdown(nullptr), 0);
    ExpectDescriptionFreed(good);
}

TEST_F(Module, AFailingDescriptionPassesItsResultOnAndFreesEverything)
{
    // Makes the description return an error, which RegisterPlugin passes on unchanged.
    setenv("BH_AAX_TEST_DESCRIPTION", "fail", 1);
    IACFUnknown* definition = kStale;
    EXPECT_EQ(module.RegisterPlugin(host.Unknown(), &definition), -20004);
    EXPECT_EQ(definition, nullptr);  // never left stale
    // The description had already made objects before failing, so the balance check covers them.
    EXPECT_FALSE(host.Created(Kind::PropertyMap).empty());
    ExpectDescriptionFreed(host);
}

TEST_F(Module, AThrowingDescriptionAnswersUnexpectedAndFreesEverything)
{
    ASSERT_EQ(module.Startup(host.Unknown()), 0);
    // Set after Startup so the throw comes while services are held. Shutdown must still release
    // them.
    setenv("BH_AAX_TEST_DESCRIPTION", "throw", 1);
    IACFUnknown* definition = kStale;
    EXPECT_EQ(module.RegisterPlugin(host.Unknown(), &definition), kUnexpected);
    EXPECT_EQ(definition, nullptr);
    EXPECT_FALSE(host.Created(Kind::ComponentDescriptor).empty());
    EXPECT_EQ(module.Shutdown(nullptr), 0);
    ExpectDescriptionFreed(host);
}

TEST_F(Module, ACollectionRefusingThePluginDefinitionGivesNullObject)
{
    // The collection refuses the definition, so registration fails and clears the slot.
    host.refusePluginDefinition = true;
    IACFUnknown* definition = kStale;
    EXPECT_EQ(module.RegisterPlugin(host.Unknown(), &definition), -20004);
    EXPECT_EQ(definition, nullptr);
    ExpectDescriptionFreed(host);
}

TEST_F(Module, RegistrationWithoutAFactoryOrHostGivesNullObject)
{
    IACFUnknown* definition = kStale;
    EXPECT_EQ(module.RegisterPlugin(nullptr, &definition), -20004);
    EXPECT_EQ(definition, nullptr);
    host.RefuseFactory();
    // A host refusing the factory gives the same error, and nothing is created on it.
    EXPECT_EQ(module.RegisterPlugin(host.Unknown(), &definition), -20004);
    EXPECT_EQ(host.Created(), std::vector<Object*>{});
    // A null out slot is refused too.
    EXPECT_EQ(module.RegisterPlugin(host.Unknown(), nullptr), -20004);
    ExpectDescriptionFreed(host);
}

TEST_F(Module, RegistrationOnANullFactoryAnswersUnexpected)
{
    host.AnswerNullFactory();
    IACFUnknown* definition = kStale;
    EXPECT_EQ(module.RegisterPlugin(host.Unknown(), &definition), kUnexpected);
    EXPECT_EQ(definition, nullptr);
    ExpectDescriptionFreed(host);
}

TEST_F(Module, ShutdownWithObjectsAliveLeavesThemUsable)
{
    ASSERT_EQ(module.Startup(host.Unknown()), 0);
    IACFUnknown* definition = nullptr;
    ASSERT_EQ(module.RegisterPlugin(host.Unknown(), &definition), 0);
    HostRelease(definition);
    // The parameters creation function, found as in the counting test.
    auto create = reinterpret_cast<IACFUnknown* (*)()>(const_cast<void*>(
        std::get<const void*>(host.Created(Kind::EffectDescriptor).at(0)->CallsAt(7).at(0).args[0])));
    IACFUnknown* params = create();
    HostAddRef(params);
    EXPECT_EQ(module.Shutdown(nullptr), 0);
    // Shutdown leaves module-made objects alive and still counted, and params keeps answering
    // queries.
    EXPECT_EQ(module.CanUnloadNow(nullptr), 1);
    void* out = nullptr;
    EXPECT_EQ(HostQueryInterface(params, ParseId("{964E333D-334C-533F-C2C7-3834C3C23E3E}"), &out), 0);
    HostRelease(static_cast<IACFUnknown*>(out));
    EXPECT_EQ(HostRelease(params), 0u);
    EXPECT_EQ(module.CanUnloadNow(nullptr), 0);
    ExpectDescriptionFreed(host);
}
