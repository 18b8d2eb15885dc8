// publishupdate: lays out a resource tree as the update server's static tree: the files under their
// names, the file lists with their MD5 files, the root server's reply, and optionally the
// packaged list. Names the client would refuse are never published. docs/update-server.md.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Signing.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Retained.h"
#include "engine/base/String.h"
#include "engine/data/PropertyList.h"
#include "engine/files/FileUtils.h"
#include "update/Md5.h"

namespace {

namespace fs = std::filesystem;
using List = std::map<std::string, std::string>;

constexpr char kUsage[] =
    "usage: publishupdate --resources DIR --out DIR --base-url URL --root-path A/B/C\n"
    "                     [--previous DIR] [--static FILE] [--sign-key KEY --release N]\n"
    "       publishupdate --make-key KEY\n"
    "  --resources DIR   the resource tree, as the game opens its names\n"
    "  --out DIR         the server tree to write (files, lists, root reply)\n"
    "  --base-url URL    where the server tree is reached, ending with '/'\n"
    "  --root-path PATH  the root server's path (three segments)\n"
    "  --previous DIR    an earlier server tree: the changed names are listed\n"
    "  --static FILE     also write the packaged list (Res/filelist-static.plist) here\n"
    "  --sign-key KEY    sign each list with this Ed25519 private key (PEM) ...\n"
    "  --release N       ... as release N, higher than any published before\n"
    "  --make-key KEY    make a key pair: the private key into KEY, the public key printed\n";

// The name as it appears relative to the resource tree. The walk in main skips it.
constexpr char kStaticListName[] = "Res/filelist-static.plist";

// Tells whether a name can have an "-hd" twin. The last dot must lie in the file name itself, so
// "a.b/c" has no extension. The kind is searched for within the extension and case matters: "PNG"
// does not count.
bool scaled(const std::string& name) {
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.find('/', dot) != std::string::npos) return false;
    std::string extension = name.substr(dot + 1);
    for (const char* kind : {"png", "jpg", "bmp", "fnt"}) {
        if (extension.find(kind) != std::string::npos) return true;
    }
    return false;
}

// The suffix goes before the extension: "ui/a.png" becomes "ui/a-hd.png". The name must contain a
// dot, which callers ensure by asking scaled first.
std::string withHd(const std::string& name) {
    size_t dot = name.rfind('.');
    return name.substr(0, dot) + "-hd" + name.substr(dot);
}

// Only the file name without its extension is searched, so "x-hd/a.png" is not an HD name while
// "ui/a-hd.png" is: its base starts at 3, its dot is at 7, and the four characters between are
// "a-hd". The suffix may also stand in the middle, as in "a-hd-1.png".
bool isHdName(const std::string& name) {
    size_t dot = name.rfind('.');
    size_t slash = name.rfind('/');
    size_t base = slash == std::string::npos ? 0 : slash + 1;
    return scaled(name) && name.substr(base, dot - base).find("-hd") != std::string::npos;
}

std::string plist(const List& entries) {
    tern::Retained<tern::Dictionary> list(tern::Dictionary::create());
    for (const auto& [name, md5] : entries) list->setObject(tern::String::create(md5), name);
    return *tern::PropertyList::toXml(list.get());
}

// A list that cannot be read gives an empty map, and entries that are not strings are passed over.
// main calls this only for lists that previousFault has already found readable.
List readList(const std::string& path) {
    List entries;
    if (tern::Dictionary* list = tern::PropertyList::readDictionary(path)) {
        for (const auto& entry : list->entries()) {
            if (auto* text = dynamic_cast<tern::String*>(entry.value)) {
                entries[entry.key] = text->text();
            }
        }
    }
    return entries;
}

// --- what the command line may ask for ---

// http(s)://HOST[:PORT]/[PATH/]: the client appends a file's name to it, so a query, a fragment,
// a blank or any character a URL cannot carry would make every download fail.
std::string baseUrlFault(const std::string& url) {
    // The numbers are the lengths of the two schemes and so the place where the host starts; 0
    // means neither matched. An empty URL ends up there too, so the test below never calls back()
    // on an empty string.
    size_t hostStart = url.rfind("https://", 0) == 0 ? 8 : url.rfind("http://", 0) == 0 ? 7 : 0;
    if (hostStart == 0 || url.back() != '/') return "must be an http or https URL ending with '/'";
    const size_t hostEnd = url.find('/', hostStart);
    if (hostEnd == hostStart) return "names no host";
    // The characters are taken as unsigned so that bytes from 0x80 up compare as large values and
    // are refused. The percent sign is let through, since an encoded URL needs it.
    for (unsigned char c : url) {
        if (c <= ' ' || c >= 0x7F || std::strchr("\"<>\\^`{|}?#", c)) {
            return "holds a character a URL cannot carry as it is ('" + std::string(1, char(c)) +
                   "'): write it %-encoded, and leave out any query or fragment";
        }
    }
    return {};
}

// The client asks SEGMENT/SEGMENT/SEGMENT/server_zarv_a.php; the reply is written there below
// --out, so the path must stay below it: three segments of letters and digits.
std::string rootPathFault(const std::string& path) {
    // Each turn takes the text up to the next slash. "A/B/C" returns no fault at its third
    // segment, "A/B" returns the count fault at its second, and "A/B/" leaves the loop on the
    // empty piece after the last slash. Dots are not alphanumeric, so ".." cannot lead out of the
    // tree.
    int segments = 0;
    size_t start = 0;
    for (;;) {
        const size_t slash = path.find('/', start);
        // On the last segment slash is npos; the difference is then a huge count, which substr
        // cuts to the end of the text.
        const std::string segment = path.substr(start, slash - start);
        if (segment.empty()) break;
        for (char c : segment) {
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                return "must be three segments of letters and digits (A/B/C)";
            }
        }
        ++segments;
        if (slash == std::string::npos) return segments == 3 ? "" : "must have three segments";
        start = slash + 1;
    }
    return "must be three segments of letters and digits (A/B/C)";
}

// An earlier publication holds both lists; without them every name would read as added.
std::string previousFault(const std::string& directory) {
    for (const char* list : {"filelist.plist", "filelist-hd.plist"}) {
        const std::string path = directory + "/" + list;
        std::error_code error;
        if (!fs::is_regular_file(path, error) || !tern::PropertyList::readDictionary(path)) {
            return std::string("holds no earlier publication: ") + list +
                   " is missing or unreadable";
        }
    }
    return {};
}

// The first fault of the command line's values, checked before anything is written; "" when
// there is none.
std::string optionsFault(std::map<std::string, std::string>& options) {
    // Passing an error code keeps is_directory from throwing. Its value is not looked at, because
    // a path that cannot be examined also yields false.
    std::error_code error;
    if (!fs::is_directory(options["resources"], error)) {
        return "--resources " + options["resources"] + " is not a directory";
    }
    if (std::string fault = baseUrlFault(options["base-url"]); !fault.empty()) {
        return "--base-url " + fault;
    }
    if (std::string fault = rootPathFault(options["root-path"]); !fault.empty()) {
        return "--root-path " + fault;
    }
    // The option is tested with count before it is indexed: indexing a missing key would insert an
    // empty one, and main would later take --previous as given.
    if (options.count("previous")) {
        if (std::string fault = previousFault(options["previous"]); !fault.empty()) {
            return "--previous " + options["previous"] + " " + fault;
        }
    }
    return {};
}

// Makes the directory (and those above it); false after a line naming why it cannot be made.
bool makeDirectory(const fs::path& directory) {
    // A directory that already exists is no error. The second check catches a path that exists as
    // something else when no error was reported.
    std::error_code error;
    fs::create_directories(directory, error);
    if (error || !fs::is_directory(directory)) {
        std::fprintf(stderr, "publishupdate: cannot make the directory %s: %s\n", directory.c_str(),
                     error ? error.message().c_str() : "something else is there");
        return false;
    }
    return true;
}

bool writeFile(const std::string& path, const std::string& contents) {
    // A bare file name has an empty parent, meaning the current directory, so there is nothing to
    // create.
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty() && !makeDirectory(parent)) return false;
    if (!tern::FileUtils::writeFileAtomically(path, contents)) {
        std::fprintf(stderr, "publishupdate: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Compares by name and then by MD5 text. With before {a:1, b:2} and after {b:3, c:4} it prints b
// as changed, c as added and a as removed. Unchanged names are not printed.
void reportChanges(const char* listName, const List& before, const List& after) {
    for (const auto& [name, md5] : after) {
        auto old = before.find(name);
        if (old == before.end()) {
            std::printf("%s: added %s\n", listName, name.c_str());
        } else if (old->second != md5) {
            std::printf("%s: changed %s\n", listName, name.c_str());
        }
    }
    for (const auto& [name, md5] : before) {
        if (!after.count(name)) std::printf("%s: removed %s\n", listName, name.c_str());
    }
}

}  // namespace

// The values and the signing options are checked first, then the files are copied, and the lists
// come last, so a failed copy ends the run before any list names that file. The exit status is 0
// for success, 1 for a failure while working, 2 for a bad command line and 3 when names were
// refused but the rest was published.
int main(int argc, char** argv) {
    std::map<std::string, std::string> options;
    // Each option is followed by exactly one value, hence the step of two; an option left without
    // one gets the usage. The two dashes are cut off, so the map's keys are bare names such as
    // "out". A repeated option keeps its last value.
    for (int i = 1; i < argc; i += 2) {
        if (std::strncmp(argv[i], "--", 2) != 0 || i + 1 >= argc) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        options[argv[i] + 2] = argv[i + 1];
    }
    // This comes before the check for required options, as making a key needs none of them.
    if (options.count("make-key")) return publishing::makeKey(options["make-key"]);
    for (const char* required : {"resources", "out", "base-url", "root-path"}) {
        if (!options.count(required)) {
            std::fprintf(stderr, "publishupdate: --%s is missing\n%s", required, kUsage);
            return 2;
        }
    }
    // The pool is set up before optionsFault, the first step that reads property lists, and lasts
    // until main returns.
    tern::AutoreleasePool pool;
    if (const std::string fault = optionsFault(options); !fault.empty()) {
        std::fprintf(stderr, "publishupdate: %s\n", fault.c_str());
        return 2;
    }
    int signingStatus = 0;
    std::unique_ptr<publishing::ListSigning> signing =
        publishing::ListSigning::fromOptions(options, &signingStatus);
    // The status decides here, not the pointer, which is also null when no signing was asked for.
    // Stopping now leaves the output directory uncreated.
    if (signingStatus != 0) return signingStatus;
    const std::string baseUrl = options["base-url"];
    const fs::path resources = options["resources"];
    const fs::path out = options["out"];
    if (!makeDirectory(out)) return 1;

    List all;
    int refused = 0;
    std::error_code error;
    // The error code replaces exceptions for starting and advancing the walk. Either failure ends
    // the loop and is reported after it, so a partly read tree does not pass for a complete one.
    for (auto it = fs::recursive_directory_iterator(resources, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file()) continue;
        // Names are relative to the resource tree and use forward slashes on every platform:
        // "res/ui/a.png" under "res" becomes "ui/a.png".
        std::string name = it->path().lexically_relative(resources).generic_string();
        // This file is itself a list made from the others. Included, it would carry the MD5 of its
        // old contents whenever --static writes it back into the tree.
        if (name == kStaticListName) continue;
        // The client refuses these names, so publishing them would only make it fail.
        if (!tern::FileUtils::isConfinedName(name)) {
            std::fprintf(stderr, "publishupdate: refusing to publish %s\n", name.c_str());
            // A refused name does not stop the run; it is only left out of the lists and changes
            // the exit status at the end.
            ++refused;
            continue;
        }
        all[name] = update::fileMd5Text(it->path().string());
        // An empty MD5 text is how an unreadable file shows itself.
        if (all[name].empty()) {
            std::fprintf(stderr, "publishupdate: cannot read %s\n", name.c_str());
            return 1;
        }
        fs::path target = out / name;
        if (!makeDirectory(target.parent_path())) return 1;
        fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, error);
        if (error) {
            std::fprintf(stderr, "publishupdate: cannot copy %s: %s\n", name.c_str(),
                         error.message().c_str());
            return 1;
        }
    }
    if (error) {
        std::fprintf(stderr, "publishupdate: cannot read %s: %s\n", resources.c_str(),
                     error.message().c_str());
        return 1;
    }

    // Screens with the "-hd" suffix look scaled names up with it, others without it.
    List normal, hd;
    // This needs the finished map, since a name's twin may come later in the walk. With a.png,
    // a-hd.png and b.png, the normal list gets a.png and b.png, and the HD list gets a-hd.png and
    // b.png.
    for (const auto& [name, md5] : all) {
        if (!isHdName(name)) normal[name] = md5;
        // A name is left out of the HD list only when its own "-hd" twin exists; otherwise an HD
        // screen would find nothing for it. scaled stands first because withHd needs the dot it
        // checks for.
        if (!(scaled(name) && !isHdName(name) && all.count(withHd(name)))) hd[name] = md5;
    }
    // The old lists are read before the new ones are written, so --previous may name the same
    // directory as --out.
    if (options.count("previous")) {
        reportChanges("filelist.plist", readList(options["previous"] + "/filelist.plist"), normal);
        reportChanges("filelist-hd.plist", readList(options["previous"] + "/filelist-hd.plist"),
                      hd);
    }
    // One text serves the list file, its signature and its MD5, which therefore all describe the
    // same bytes. Building it again for each would risk a mismatch. The first failure stops the
    // run with the later files unwritten.
    for (const auto& [suffix, list] : {std::pair{"", &normal}, std::pair{"-hd", &hd}}) {
        std::string text = plist(*list);
        std::string listName = "filelist" + std::string(suffix) + ".plist";
        if (!writeFile((out / listName).string(), text) ||
            (signing && !signing->publish(out, listName, text)) ||
            !writeFile((out / ("filelistmd5" + std::string(suffix) + ".txt")).string(),
                       update::md5Text(text))) {
            return 1;
        }
    }
    // The reply's whole body is the base URL, with no newline added.
    if (!writeFile((out / options["root-path"] / "server_zarv_a.php").string(), baseUrl)) return 1;
    // The packaged list is made from the full map, so it names both the plain files and their
    // "-hd" twins.
    if (options.count("static") && !writeFile(options["static"], plist(all))) return 1;
    std::printf("publishupdate: %zu files published, %d refused\n", all.size(), refused);
    // Status 3 lets a calling script tell a publication with names left out from a complete one.
    return refused == 0 ? 0 : 3;
}
