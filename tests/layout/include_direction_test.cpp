// The include lines of the tree follow the arrows written in tests/layout/arrows.txt: a file
// includes files of its own part or of a part its part's arrows name, and the arrows form no
// circle, so no two parts can reach each other.
#include "layout/include_lines.h"
#include "support/golden.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The parsed arrows. Each name in parts is also a key of allowed, which lets CheckTree and Circles
// use at() on them without a throw.
struct Arrows {
    std::vector<std::string> parts; // in the order of the file
    // Part to the parts it may include. A part without arrows has an empty set, not a missing key.
    std::map<std::string, std::set<std::string>> allowed;
    std::vector<std::string> errors; // faults of the arrows file itself
};

// Reads lines of the form "PART: PARTS", with # starting a comment. A faulty line is noted in
// errors and skipped, and reading goes on, so one run names all the faults.
Arrows ParseArrows(const std::string& text) {
    Arrows a;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    // Kept until the end because an arrow may point to a part whose own line comes further down.
    std::vector<std::pair<int, std::string>> named; // line, part named on the right
    while (std::getline(in, line)) {
        ++n;
        // Cut before the test for a blank line, so a line that holds only a comment is skipped and
        // not reported as malformed. Such lines still count in n.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        const auto colon = line.find(':');
        // Without a colon, substr takes the whole line, which is harmless: the test below refuses
        // the line before anything is stored.
        std::istringstream left(line.substr(0, colon));
        std::string part;
        left >> part;
        if (colon == std::string::npos || part.empty()) {
            a.errors.push_back("arrows line " + std::to_string(n) + ": not \"PART: PARTS\"");
            continue;
        }
        // The second line is dropped whole; its arrows are not merged into the first.
        if (a.allowed.count(part)) {
            a.errors.push_back("arrows line " + std::to_string(n) + ": " + part + " again");
            continue;
        }
        a.parts.push_back(part);
        // Creates the key even when nothing follows the colon, so "plat/low:" declares a part that
        // may include no other.
        std::set<std::string>& to = a.allowed[part];
        std::istringstream right(line.substr(colon + 1));
        for (std::string t; right >> t;) {
            to.insert(t);
            named.emplace_back(n, t);
        }
    }
    // The unknown name stays in allowed; only the error is added. Circles therefore has to skip
    // such names itself.
    for (const auto& [at, t] : named)
        if (!a.allowed.count(t))
            a.errors.push_back("arrows line " + std::to_string(at) + ": " + t +
                               " is not a part of its own line");
    return a;
}

// The circles among the arrows, each as "a -> b -> a".
std::vector<std::string> Circles(const Arrows& a) {
    // Walks the arrows depth first and reports a circle when an arrow leads back to a part on the
    // current path. Parts already finished are not entered again, so it finds at least one circle
    // whenever there is one, but not necessarily every circle.
    std::vector<std::string> found;
    std::map<std::string, int> mark; // 1 on the path, 2 done
    std::vector<std::string> path;
    // A std::function because the lambda calls itself by name.
    std::function<void(const std::string&)> visit = [&](const std::string& p) {
        mark[p] = 1;
        path.push_back(p);
        for (const std::string& q : a.allowed.at(p)) {
            // A name without a line of its own has no arrows to follow, and at() would throw on
            // it.
            if (!a.allowed.count(q)) continue;
            if (mark[q] == 1) {
                std::string c;
                // The circle starts where q stands on the path, not at the start of the path. For
                // a: b, b: c, c: a the path is a, b, c when c points to a, which gives "a -> b ->
                // c -> a".
                for (auto it = std::find(path.begin(), path.end(), q); it != path.end(); ++it)
                    c += *it + " -> ";
                found.push_back(c + q);
            } else if (mark[q] == 0) {
                visit(q);
            }
        }
        // p leaves the path and is marked done, so a second arrow to it from elsewhere is not
        // taken for a circle.
        path.pop_back();
        mark[p] = 2;
    };
    // Starting from every part not yet seen covers groups with no arrows between them, and the
    // order of the file makes the result repeatable.
    for (const std::string& p : a.parts)
        if (mark[p] == 0) visit(p);
    return found;
}

// The part a file belongs to (path from the root): the longest part that is the file without its
// extension or a folder holding it; empty when none is.
std::string PartOf(const Arrows& a, const std::string& file) {
    // For plat/mid/side.cpp the stem is plat/mid/side. With parts plat/mid and plat/mid/side both
    // match, the first as a folder and the second as the stem, and the longer one wins. The slash
    // added in the folder test keeps plat/mid from claiming plat/middle/x.cpp.
    const std::string stem = fs::path(file).replace_extension().generic_string();
    std::string best;
    for (const std::string& p : a.parts)
        if ((stem == p || file.rfind(p + "/", 0) == 0) && p.size() > best.size()) best = p;
    return best;
}

// Every include against the arrows, as "file:line: what", in the folders the parts lie in.
std::vector<std::string> CheckTree(const fs::path& root, const Arrows& a) {
    // First folder of each part: plat/low and plat/mid both give plat. The set makes sure each
    // folder is walked once, or its faults would be doubled.
    std::set<std::string> tops;
    for (const std::string& p : a.parts)
        tops.insert(p.substr(0, p.find('/')));
    std::vector<std::string> files;
    for (const std::string& top : tops) {
        // A part may be declared before its folder exists; walking a missing folder would throw.
        if (!fs::is_directory(root / top)) continue;
        // Walks the whole top folder and not just the parts, which is how a source file in a
        // folder no part names comes to light.
        for (const auto& e : fs::recursive_directory_iterator(root / top)) {
            const std::string ext = e.path().extension().string();
            if (e.is_regular_file() && (ext == ".cpp" || ext == ".h"))
                files.push_back(fs::relative(e.path(), root).generic_string());
        }
    }
    // The directory walk has no fixed order; sorting makes the list of faults the same on each
    // run.
    std::sort(files.begin(), files.end());
    std::vector<std::string> faults;
    for (const std::string& file : files) {
        const std::string part = PartOf(a, file);
        if (part.empty()) {
            faults.push_back(file + ": belongs to no part of the arrows");
            continue;
        }
        for (const auto& [n, name] : layout::IncludeLines(root / file)) {
            std::string target;
            // The root is tried before the folder of the including file. The file must exist, so
            // system and library headers fall through and are not judged.
            if (fs::is_regular_file(root / name))
                target = fs::path(name).lexically_normal().generic_string();
            else if (fs::is_regular_file(root / fs::path(file).parent_path() / name))
                target = (fs::path(file).parent_path() / name).lexically_normal().generic_string();
            else
                continue; // not a file of the tree
            const std::string to = PartOf(a, target);
            const std::string at = file + ":" + std::to_string(n) + ": ";
            // Files of one part may include each other without an arrow.
            if (to == part) continue;
            if (to.empty())
                faults.push_back(at + part + " includes " + target + ", which is in no part");
            else if (!a.allowed.at(part).count(to))
                faults.push_back(at + part + " includes " + target + " of " + to +
                                 ", against the arrows");
        }
    }
    return faults;
}

std::string Lines(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& l : v)
        s += l + "\n";
    return s;
}

TEST(IncludeDirection, TheTreeFollowsItsArrows) {
    const Arrows a =
        ParseArrows(testsupport::ReadFile(testsupport::SourcePath("tests/layout/arrows.txt")));
    // The arrows must be sound before the tree is measured against them, so these two checks are
    // ASSERT and stop the test.
    ASSERT_TRUE(a.errors.empty()) << Lines(a.errors);
    ASSERT_TRUE(Circles(a).empty()) << Lines(Circles(a));
    const std::vector<std::string> faults = CheckTree(SPUR_SOURCE_DIR, a);
    EXPECT_TRUE(faults.empty()) << Lines(faults);
}

// A small tree of its own in a temporary folder.
class IncludeCheck : public ::testing::Test {
  protected:
    // The folder is made anew for each test, so tests running side by side do not meet.
    void SetUp() override {
        char tmpl[] = "/tmp/include_check_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
    }
    void TearDown() override { fs::remove_all(root_); }
    // Creates the folders on the way and overwrites a file that is already there, so a case can
    // replace one of the base files.
    void File(const std::string& path, const std::string& text) {
        fs::create_directories((root_ / path).parent_path());
        std::ofstream(root_ / path) << text;
    }
    fs::path root_;
};

// plat/mid/side lies inside the folder of plat/mid but is a part of its own with no arrows, and
// top has no arrow to plat/low. The cases below rest on both points.
constexpr const char* kLayers = "# a picture of three layers\n"
                                "plat/low:\n"
                                "plat/mid: plat/low\n"
                                "plat/mid/side:\n"
                                "top: plat/mid plat/mid/side # the top\n";

TEST_F(IncludeCheck, NamesEachIncludeAgainstTheArrowsWithItsFileAndLine) {
    struct Case {
        const char* what;
        const char* file;
        const char* text;
        const char* fault; // empty: none
    } cases[] = {
        {"an include one way down", "plat/mid/a.cpp", "#include \"plat/low/l.h\"\n", ""},
        {"an include of its own part", "plat/mid/b.cpp", "#include \"plat/mid/a.h\"\n", ""},
        {"headers not in the tree", "plat/mid/c.cpp",
         "#include \"gtest/gtest.h\"\n#include <map>\n", ""},
        {"an include upward", "plat/low/d.cpp", "// the low layer\n#include \"plat/mid/a.h\"\n",
         "plat/low/d.cpp:2: plat/low includes plat/mid/a.h of plat/mid, against the arrows"},
        {"an include two steps down that no arrow names", "top/e.cpp",
         "#include \"plat/low/l.h\"\n",
         "top/e.cpp:1: top includes plat/low/l.h of plat/low, against the arrows"},
        {"an include relative to the file", "plat/low/f.cpp", "  #  include \"../mid/a.h\"\n",
         "plat/low/f.cpp:1: plat/low includes plat/mid/a.h of plat/mid, against the arrows"},
        {"the longer part holds the file", "plat/mid/side.cpp", "#include \"plat/low/l.h\"\n",
         "plat/mid/side.cpp:1: plat/mid/side includes plat/low/l.h of plat/low, against the "
         "arrows"},
        {"an include of a file in no part", "plat/mid/h.cpp", "#include \"elsewhere/g.h\"\n",
         "plat/mid/h.cpp:1: plat/mid includes elsewhere/g.h, which is in no part"},
        {"a file in a folder that no part names", "plat/new/n.cpp", "",
         "plat/new/n.cpp: belongs to no part of the arrows"},
    };
    const Arrows arrows = ParseArrows(kLayers);
    ASSERT_TRUE(arrows.errors.empty()) << Lines(arrows.errors);
    // Every case starts from an emptied tree, or the offending file of one case would raise its
    // fault in the next. remove_all takes root_ too, and File creates it again.
    for (const Case& c : cases) {
        fs::remove_all(root_);
        File("plat/low/l.h", "");
        // This include follows an arrow, so the base tree has no faults and the expected list
        // holds only what the file of the case adds.
        File("plat/mid/a.h", "#include \"plat/low/l.h\"\n");
        // No part starts with elsewhere, so the folder is not walked and the header matters only
        // when something includes it.
        File("elsewhere/g.h", "");
        File(c.file, c.text);
        std::vector<std::string> expected;
        if (*c.fault) expected.push_back(c.fault);
        EXPECT_EQ(CheckTree(root_, arrows), expected) << c.what;
    }
}

TEST(IncludeArrows, FaultsOfTheArrowsFileAndCirclesAreNamed) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::string> errors, circles;
    } cases[] = {
        {"a picture in layers", kLayers, {}, {}},
        {"a circle of three", "a: b\nb: c\nc: a\n", {}, {"a -> b -> c -> a"}},
        {"a part that includes itself", "a: a\n", {}, {"a -> a"}},
        {"an arrow to a part without a line",
         "a: b\n",
         {"arrows line 1: b is not a part of its own line"},
         {}},
        {"a part given twice", "a:\n\na:\n", {"arrows line 3: a again"}, {}},
        {"a line without a colon", "a b\n", {"arrows line 1: not \"PART: PARTS\""}, {}},
    };
    for (const Case& c : cases) {
        const Arrows a = ParseArrows(c.text);
        EXPECT_EQ(a.errors, c.errors) << c.what;
        EXPECT_EQ(Circles(a), c.circles) << c.what;
    }
}

} // namespace
