/*
 * Converts Lua scripts to and from their encrypted form, one file or a whole directory tree at a
 * time. runScriptTool checks the arguments and picks the route; both routes end in
 * Tool::convertFile, which reads the whole input, checks the target, converts in memory and only
 * then writes. Helpers report failure by returning false with a reason text, which Tool::fail
 * prints beside the path. Exit status is 0 for success, 1 for a failed path or conversion and 2
 * for a bad command line.
 */
#include "ScriptTool.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "crypto/Aes.h"
#include "crypto/ScriptFile.h"

namespace fs = std::filesystem;

namespace {

constexpr char kUsageLine[] =
    "usage: scriptcrypt encrypt|decrypt INPUT OUTPUT (--help says more)\n";
constexpr char kUsage[] =
    "usage: scriptcrypt encrypt|decrypt INPUT OUTPUT\n"
    "  encrypt turns .lua scripts into the .lcp files the game runs; decrypt turns them back.\n"
    "  INPUT a file: writes the file OUTPUT (or, when OUTPUT is a directory, the file's mapped\n"
    "  name inside it). INPUT a directory: writes every .lua (encrypt) or .lcp (decrypt) file\n"
    "  below it to the same place below OUTPUT. Names are mapped as the game maps them: every\n"
    "  \"lua\" becomes \"lcp\" (luaLib/x.lua is lcpLib/x.lcp), and back. The input is never\n"
    "  overwritten, and only regular files are written: an OUTPUT that is a device, a FIFO or a\n"
    "  socket is refused.\n";

enum class Mode { Encrypt, Decrypt };

// One run's direction and its report streams. The streams are held by reference, so they must
// outlive the Tool.
struct Tool {
    Mode mode;
    std::ostream& out;
    std::ostream& err;

    const char* inputExtension() const { return mode == Mode::Encrypt ? ".lua" : ".lcp"; }
    std::string mapName(const std::string& name) const {
        return mode == Mode::Encrypt ? crypto::encryptedScriptName(name)
                                     : crypto::plainScriptName(name);
    }
    // Always returns false, so a caller can report and give up in one return statement.
    bool fail(const fs::path& path, const std::string& reason) const {
        err << "scriptcrypt: " << path.string() << ": " << reason << "\n";
        return false;
    }

    bool convert(const std::string& input, std::string* output, std::string* reason) const;
    bool convertFile(const fs::path& input, const fs::path& output) const;
    int convertTree(const fs::path& input, const fs::path& output) const;
};

std::string errorText(const std::error_code& error) {
    return error.message();
}

bool readFile(const fs::path& path, std::string* bytes, std::string* reason) {
    std::error_code error;
    // On POSIX systems opening a directory for reading can succeed, so it is ruled out before the
    // stream is tried.
    if (fs::is_directory(path, error)) {
        *reason = "is a directory";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *reason = "cannot be read: " + errorText(std::make_error_code(std::errc(errno)));
        return false;
    }
    bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (file.bad()) {
        *reason = "read failed";
        return false;
    }
    return true;
}

// Writes next to the target and renames over it, so a failed write leaves any old file whole.
bool writeFile(const fs::path& path, const std::string& bytes, std::string* reason) {
    std::error_code error;
    if (path.has_parent_path()) {
        fs::create_directories(path.parent_path(), error);
        if (error) {
            *reason = "cannot create its directory: " + errorText(error);
            return false;
        }
    }
    fs::path temporary = path;
    // Appends to the file name, so x.lcp is built as x.lcp.scriptcrypt-partial in the same
    // directory, where a rename need not cross file systems. The changed extension also keeps a
    // leftover out of later tree runs.
    temporary += ".scriptcrypt-partial";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) {
            *reason = "cannot be written: " + errorText(std::make_error_code(std::errc(errno)));
            return false;
        }
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so an error such as a full disk shows in the stream state
        // before the rename instead of being lost in the destructor.
        file.close();
        if (!file) {
            fs::remove(temporary, error);
            *reason = "write failed";
            return false;
        }
    }
    fs::rename(temporary, path, error);
    if (error) {
        fs::remove(temporary, error);
        *reason = "cannot be written: " + errorText(error);
        return false;
    }
    return true;
}

bool Tool::convert(const std::string& input, std::string* output, std::string* reason) const {
    if (mode == Mode::Encrypt) {
        // Only encryption looks for NUL bytes; offsets count from 0, so "ab" followed by a NUL is
        // reported at offset 2.
        size_t nul = input.find('\0');
        if (nul != std::string::npos) {
            *reason = "contains a NUL byte at offset " + std::to_string(nul) +
                      "; the game would stop reading the script there";
            return false;
        }
        std::vector<unsigned char> file = crypto::encryptScript(input);
        output->assign(file.begin(), file.end());
        return true;
    }
    int status = crypto::decryptScript(reinterpret_cast<const unsigned char*>(input.data()),
                                       input.size(), output);
    if (status != crypto::kAesOk) {
        *reason = std::string("is not an encrypted script of this build: ") +
                  crypto::aesStatusText(status);
        return false;
    }
    return true;
}

bool Tool::convertFile(const fs::path& input, const fs::path& output) const {
    std::string reason;
    std::string content;
    if (!readFile(input, &content, &reason)) return fail(input, reason);
    std::error_code error;
    // Compares the files themselves, not the path text, so another spelling of the path or a hard
    // link to the input is caught too. The exists test comes first because equivalent reports an
    // error for a missing output.
    if (fs::exists(output, error) && fs::equivalent(input, output, error)) {
        return fail(input, "the output is the input itself; it is never overwritten");
    }
    // The new file is renamed over the old name: a device or a FIFO there would be replaced.
    if (fs::exists(output, error) && !fs::is_regular_file(output, error)) {
        return fail(output, "is not a regular file; scriptcrypt writes only regular files");
    }
    std::string converted;
    // Conversion finishes before writeFile runs, so a rejected input creates no directories and
    // leaves an existing output untouched.
    if (!convert(content, &converted, &reason)) return fail(input, reason);
    if (!writeFile(output, converted, &reason)) return fail(output, reason);
    return true;
}

int Tool::convertTree(const fs::path& input, const fs::path& output) const {
    std::vector<fs::path> files;
    std::error_code error;
    // The full list is gathered before anything is written, so outputs placed below the input
    // directory are not picked up in the same run. Links to directories are not followed.
    for (fs::recursive_directory_iterator it(input, error), end; !error && it != end;
         it.increment(error)) {
        // The extension match is exact: x.LUA is skipped, and so is a file named just .lua, which
        // has no extension.
        if (it->is_regular_file(error) && it->path().extension() == inputExtension()) {
            files.push_back(it->path());
        }
    }
    // An error also ends the loop, so this check keeps a partial listing from being converted as
    // if it were complete.
    if (error) {
        fail(input, "cannot be listed: " + errorText(error));
        return 1;
    }
    if (files.empty()) {
        fail(input, std::string("holds no ") + inputExtension() + " files");
        return 1;
    }
    // Directory order is unspecified; sorting makes the order of conversions and error messages
    // repeatable.
    std::sort(files.begin(), files.end());

    size_t failures = 0;
    for (const fs::path& file : files) {
        fs::path relative = file.lexically_relative(input);
        // Only the part below the input is mapped, so a "lua" in the output root stays. With input
        // scripts and output out, scripts/luaLib/x.lua goes to out/lcpLib/x.lcp. One failure does
        // not stop the remaining files.
        if (!convertFile(file, output / mapName(relative.generic_string()))) ++failures;
    }
    size_t written = files.size() - failures;
    out << "scriptcrypt: " << (mode == Mode::Encrypt ? "encrypted " : "decrypted ") << written
        << " of " << files.size() << " files into " << output.string() << "\n";
    return failures == 0 ? 0 : 1;
}

// What is wrong with the command line, or "" when it is fine.
std::string commandLineFault(const std::vector<std::string>& args) {
    if (args.empty()) return "needs a mode, INPUT and OUTPUT";
    // The mode is checked before the count, so a mistyped mode is named even when paths are
    // missing too.
    if (args[0] != "encrypt" && args[0] != "decrypt") {
        return "unknown mode '" + args[0] + "' (encrypt or decrypt)";
    }
    if (args.size() != 3) {
        // The mode itself is not counted: "encrypt a" has two arguments and reports 1 given.
        return args[0] + " needs INPUT and OUTPUT, and nothing more (" +
               std::to_string(args.size() - 1) + " given)";
    }
    return "";
}

}  // namespace

int runScriptTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Help is recognised only as the sole argument; followed by anything else, --help is reported
    // as an unknown mode.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage;
        return 0;
    }
    const std::string fault = commandLineFault(args);
    if (!fault.empty()) {
        err << "scriptcrypt: " << fault << "\n" << kUsageLine;
        return 2;
    }
    Tool tool{args[0] == "encrypt" ? Mode::Encrypt : Mode::Decrypt, out, err};
    fs::path input = args[1];
    fs::path output = args[2];

    std::error_code error;
    if (!fs::exists(input, error)) {
        tool.fail(input, "does not exist");
        return 1;
    }
    if (fs::is_directory(input, error)) {
        // A missing output is accepted here, since writeFile creates directories as files need
        // them.
        if (fs::exists(output, error) && !fs::is_directory(output, error)) {
            tool.fail(output, "is a file; a tree needs an output directory");
            return 1;
        }
        return tool.convertTree(input, output);
    }
    // Only an existing directory gets the mapped name appended; any other OUTPUT is used exactly
    // as typed, whatever its extension.
    if (fs::is_directory(output, error)) output /= tool.mapName(input.filename().string());
    if (!tool.convertFile(input, output)) return 1;
    out << "scriptcrypt: wrote " << output.string() << "\n";
    return 0;
}
