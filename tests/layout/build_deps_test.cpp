// Every library and test program of the build lists exactly the libraries of the tree that its
// files include: none missing (an edge the build would not see) and none extra (a library linked
// only to mend an edge elsewhere).
#include "layout/include_lines.h"
#include "support/golden.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fnmatch.h>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Reads the CMake lists as text and compares them with the files on disk and their quoted include
// lines. ReadBuild turns the calls into Targets: the libraries first, then testsupport, then the
// test programs. CheckBuild sets the libraries that the includes need against those declared,
// while CheckListing looks for files listed twice, listed but absent, or not listed. Both return
// fault lines, empty when the tree agrees. Two tests run them on the real tree, the third on a
// small made-up one with known faults.
struct Target {
    std::string name;
    std::vector<std::string> files; // paths from the root
    std::set<std::string> declared; // libraries of the tree it lists
};

std::vector<std::string> Words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> w;
    for (std::string x; in >> x;)
        w.push_back(x);
    return w;
}

// The files of the folder of pattern ("crt/raster*.cpp") that match it, and the headers of the
// same names.
std::vector<std::string> Matching(const fs::path& root, const std::string& pattern) {
    std::vector<std::string> out;
    const fs::path folder = fs::path(pattern).parent_path();
    // directory_iterator throws on a folder that does not exist, so a pattern for such a folder
    // gives an empty list instead.
    if (!fs::is_directory(root / folder)) return out;
    std::string header = pattern;
    // The pattern crt/raster*.cpp also looks for crt/raster*.h. A pattern without .cpp at its end
    // leaves header equal to pattern, and the test below still adds a file only once.
    if (header.size() > 4 && header.ends_with(".cpp")) header.replace(header.size() - 4, 4, ".h");
    for (const auto& e : fs::directory_iterator(root / folder)) {
        const std::string rel = (folder / e.path().filename()).generic_string();
        if (fnmatch(pattern.c_str(), rel.c_str(), 0) == 0 ||
            fnmatch(header.c_str(), rel.c_str(), 0) == 0)
            out.push_back(rel);
    }
    return out;
}

// The targets of the build: the libraries (in their order), the test support library and the
// test programs, named test_FOLDER.
std::vector<Target> ReadBuild(const fs::path& root) {
    std::vector<Target> targets;
    const std::string top = testsupport::ReadFile((root / "CMakeLists.txt").string());
    // The leading line break accepts a call only at the start of a line, so an indented or
    // commented-out one is passed over, as is one on the very first line of the file. The
    // arguments end at the first closing parenthesis.
    static const std::regex kLibrary(R"(\nspur_library\(([^)]*)\))");
    // Runs parallel to targets: deps[i] holds the words listed by targets[i], so a push to one
    // needs a push to the other, or the loop at the end pairs them wrongly.
    std::vector<std::vector<std::string>> deps;
    for (std::sregex_iterator it(top.begin(), top.end(), kLibrary), end; it != end; ++it) {
        const std::vector<std::string> w = Words((*it)[1]);
        Target t{w.at(0), {}, {}};
        std::string section;
        deps.emplace_back();
        for (std::size_t i = 1; i < w.size(); ++i) {
            if (w[i] == "SOURCES" || w[i] == "DEPS")
                section = w[i];
            else if (section == "DEPS")
                deps.back().push_back(w[i]);
            else
                t.files.push_back(w[i]);
        }
        targets.push_back(t);
    }
    const std::string tests = testsupport::ReadFile((root / "tests/CMakeLists.txt").string());
    std::smatch m;
    Target support{"testsupport", {}, {}};
    if (std::regex_search(tests, m, std::regex(R"(add_library\(testsupport STATIC([^)]*)\))")))
        for (const std::string& f : Words(m[1]))
            support.files.push_back("tests/" + f);
    // The support headers are taken from the disk, so they have an owner even when the add_library
    // call names only sources.
    for (const std::string& f : Matching(root, "tests/support/*.h"))
        support.files.push_back(f);
    std::vector<std::string> supportDeps;
    if (std::regex_search(tests, m,
                          std::regex(R"(target_link_libraries\(testsupport PUBLIC([^)]*)\))")))
        supportDeps = Words(m[1]);
    targets.push_back(support);
    deps.push_back(supportDeps);
    // Gathered before the test programs are read, so that a header in a test folder that a library
    // already has is not counted for the program as well.
    std::set<std::string> owned;
    for (const Target& t : targets)
        owned.insert(t.files.begin(), t.files.end());
    static const std::regex kTests(R"(\nspur_tests\(([^)]*)\))");
    for (std::sregex_iterator it(tests.begin(), tests.end(), kTests), end; it != end; ++it) {
        std::vector<std::string> w = Words((*it)[1]);
        std::string name = "test_" + w.at(0);
        std::replace(name.begin(), name.end(), '/', '_');
        Target t{name, {}, {}};
        for (const std::string& f : Matching(root, "tests/" + w[0] + "/*.cpp"))
            if (f.ends_with("_test.cpp") || (f.ends_with(".h") && !owned.count(f)))
                t.files.push_back(f);
        targets.push_back(t);
        deps.emplace_back(w.begin() + 1, w.end());
    }
    // Names are matched once the targets are complete, so a library may be listed before the call
    // that defines it. Words that name no target, such as GTest::gtest, are dropped and raise no
    // fault.
    std::set<std::string> names;
    for (const Target& t : targets)
        names.insert(t.name);
    for (std::size_t i = 0; i < targets.size(); ++i)
        for (const std::string& d : deps[i])
            if (names.count(d)) targets[i].declared.insert(d);
    return targets;
}

// What each target lacks or lists in vain, one line each.
std::vector<std::string> CheckBuild(const fs::path& root) {
    const std::vector<Target> targets = ReadBuild(root);
    // Test programs are left out: an include of a test's own header finds no owner and so needs no
    // library. If two libraries list one file, emplace keeps the first; CheckListing reports that
    // case.
    std::map<std::string, std::string> owner;
    for (const Target& t : targets)
        if (!t.name.starts_with("test_"))
            for (const std::string& f : t.files)
                owner.emplace(f, t.name);
    std::vector<std::string> faults;
    for (const Target& t : targets) {
        std::map<std::string, std::string> needed; // library -> first include of it
        for (const std::string& file : t.files)
            for (const auto& [n, name] : layout::IncludeLines(root / file))
                for (const fs::path& p : {fs::path(name), fs::path("tests") / name,
                                          fs::path(file).parent_path() / name}) {
                    // The name is tried from the root, then under tests, then beside the including
                    // file, and the first path with an owner wins. Normalising turns ../low/l.h in
                    // mid/m.cpp into low/l.h, the form of the keys.
                    auto o = owner.find(p.lexically_normal().generic_string());
                    if (o == owner.end()) continue;
                    // An include of the target's own file needs no entry but still ends the
                    // search. emplace keeps the earliest include, which the message cites.
                    if (o->second != t.name)
                        needed.emplace(o->second, file + ":" + std::to_string(n));
                    break;
                }
        // Test programs use the support headers without listing testsupport. One that did list it
        // would be reported as listing it in vain.
        if (t.name.starts_with("test_")) needed.erase("testsupport");
        for (const auto& [lib, at] : needed)
            if (!t.declared.count(lib))
                faults.push_back(t.name + " does not list " + lib + ", which " + at + " includes");
        for (const std::string& lib : t.declared)
            if (!needed.count(lib))
                faults.push_back(t.name + " lists " + lib + ", which none of its files includes");
    }
    return faults;
}

// Every source and header in the folders of the libraries is listed by exactly one library (the
// programs' main files by their programs), so that no file is left out of the build or built
// twice.
std::vector<std::string> CheckListing(const fs::path& root) {
    std::map<std::string, std::vector<std::string>> listedBy;
    std::set<std::string> folders;
    for (const Target& t : ReadBuild(root)) {
        if (t.name.starts_with("test_") || t.name == "testsupport") continue;
        for (const std::string& f : t.files) {
            listedBy[f].push_back(t.name);
            // Only folders that hold a listed file are searched below, and not their subfolders.
            folders.insert(fs::path(f).parent_path().generic_string());
        }
    }
    std::vector<std::string> faults;
    for (const auto& [file, names] : listedBy) {
        if (!fs::exists(root / file)) faults.push_back(file + " is listed but does not exist");
        // A library that lists a file twice is caught too, since its name is then in names twice.
        // Of three or more entries the first two are given.
        if (names.size() > 1)
            faults.push_back(file + " is listed by " + names[0] + " and " + names[1]);
    }
    for (const std::string& folder : folders)
        for (const auto& e : fs::directory_iterator(root / folder)) {
            const std::string name = e.path().filename().string();
            if (!name.ends_with(".cpp") && !name.ends_with(".h")) continue;
            const std::string rel = (fs::path(folder) / name).generic_string();
            if (!listedBy.count(rel) && !name.starts_with("main_"))
                faults.push_back(rel + " is listed by no library");
        }
    return faults;
}

TEST(BuildDependencies, EveryFileOfTheLibrariesIsListedOnce) {
    const std::vector<std::string> faults = CheckListing(SPUR_SOURCE_DIR);
    std::string text;
    for (const std::string& f : faults)
        text += f + "\n";
    EXPECT_TRUE(faults.empty()) << text;
}

TEST(BuildDependencies, EveryTargetListsExactlyTheLibrariesItIncludes) {
    const std::vector<std::string> faults = CheckBuild(SPUR_SOURCE_DIR);
    std::string text;
    for (const std::string& f : faults)
        text += f + "\n";
    EXPECT_TRUE(faults.empty()) << text;
}

// A build of its own in a temporary folder.
TEST(BuildDependencies, AMissingAndAnExtraLibraryAreNamed) {
    // mkdtemp writes the unique name over the X characters, so this has to be a writable array.
    char tmpl[] = "/tmp/build_deps_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path root = tmpl;
    auto file = [&](const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    };
    // The text begins with a line break because ReadBuild needs one before a call. Ext::ext is no
    // target of this tree and has to stay out of the faults.
    file("CMakeLists.txt",
         "\nspur_library(low SOURCES low/l.h low/l.cpp)\n"
         "spur_library(mid SOURCES mid/m.h mid/m.cpp DEPS low)\n"
         "spur_library(top SOURCES top/t.cpp top/t.h\n             DEPS mid Ext::ext)\n");
    file("tests/CMakeLists.txt", "add_library(testsupport STATIC support/main.cpp)\n"
                                 "target_link_libraries(testsupport PUBLIC GTest::gtest)\n"
                                 "\nspur_tests(top mid)\n");
    file("tests/support/main.cpp", "");
    file("low/l.h", "");
    file("low/l.cpp", "#include \"low/l.h\"\n");
    file("mid/m.h", "#include \"low/l.h\"\n");
    file("mid/m.cpp", "#include \"mid/m.h\"\n");
    file("top/t.cpp", "#include \"mid/m.h\"\n#include \"low/l.h\"\n#include <vector>\n");
    file("tests/top/t_test.cpp", "#include \"top/t.h\"\n#include \"support/golden.h\"\n");
    file("top/t.h", "");
    const std::vector<std::string> faults = CheckBuild(root);
    // top includes mid and low but lists only mid; test_top includes top but lists mid, which
    // gives one fault of each kind. Faults follow the order of the targets, with lacks before
    // extras within one target.
    EXPECT_EQ(faults, (std::vector<std::string>{
                          "top does not list low, which top/t.cpp:2 includes",
                          "test_top does not list top, which tests/top/t_test.cpp:1 includes",
                          "test_top lists mid, which none of its files includes",
                      }));
    file("low/stray.cpp", "");
    // The library top is gone from this list, so its folder is no longer searched and top/t.cpp is
    // not reported. low/l.cpp now has two libraries, low/gone.h no file and low/stray.cpp no
    // library.
    file("CMakeLists.txt", "\nspur_library(low SOURCES low/l.h low/l.cpp low/gone.h)\n"
                           "spur_library(mid SOURCES mid/m.h mid/m.cpp low/l.cpp DEPS low)\n");
    EXPECT_EQ(CheckListing(root), (std::vector<std::string>{
                                      "low/gone.h is listed but does not exist",
                                      "low/l.cpp is listed by low and mid",
                                      "low/stray.cpp is listed by no library",
                                  }));
    fs::remove_all(root);
}

} // namespace
