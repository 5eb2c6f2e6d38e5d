// The jump list of favourite site directories, the FTP list of upload commands per directory,
// and the FTP batch file that a build fills.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lom {

class FileSystem;
class Reporter;

inline constexpr const char* kJumpFileName = "lomjump.ini";
inline constexpr const char* kFtpFileName = "ftplist.txt";
inline constexpr const char* kBatchFileName = "guestout2.bat";
inline constexpr int kMaxJumpEntries = 10;
inline constexpr int kMaxFtpEntries = 50;

/// Where the original program kept its lists and its editor file: "c:\\utils\\" on Windows;
/// empty (none) elsewhere.
std::string legacy_config_dir();

/// The file `name` that lom reads: the one in `config_dir`, else, where that is missing and
/// `legacy_dir` (ending with the separator; empty for none) holds one, that one. lom never
/// writes into the legacy directory on its own.
std::string config_file(const FileSystem& fs, const std::string& config_dir, std::string_view name,
                        const std::string& legacy_dir = legacy_config_dir());

struct JumpEntry {
    std::string label;
    std::string path;  ///< ends with the separator
};

/// "label|path" lines; empty lines and lines beginning with ";" are comments, lines without
/// "|" are ignored, and only the first ten entries count.
std::vector<JumpEntry> parse_jumplist(std::string_view text);
/// The jump list (see config_file); empty when the file is missing.
std::vector<JumpEntry> loadjumplist(const FileSystem& fs, const std::string& config_dir,
                                    const std::string& legacy_dir = legacy_config_dir());

struct FtpEntry {
    std::string dir;               ///< as written, untrimmed
    std::string command_template;  ///< "@@" stands for a written page's path
};

/// "directory|command" lines, untrimmed, text after a second "|" dropped; empty lines and
/// lines without "|" are ignored, and only the first fifty entries count.
std::vector<FtpEntry> parse_ftplist(std::string_view text);
std::vector<FtpEntry> loadftplist(const FileSystem& fs, const std::string& config_dir,
                                  const std::string& legacy_dir = legacy_config_dir());

/// Whether a directory has an FTP list entry, and that entry's command template.
struct FtpMatch {
    bool match = false;
    std::string command_template;
};

/// The first entry whose directory is `site_dir` as the current directory path is formed
/// here (full path, trailing separator); letter case counts where the file system's does.
FtpMatch find_ftp_entry(const std::vector<FtpEntry>& entries, const std::string& site_dir);

/// Entering a directory: deletes the batch file, finds the directory's entry and, when its
/// template has no "@@", writes the template as the batch file's one line.
FtpMatch checkftpgroup(FileSystem& fs, Reporter& reporter, const std::vector<FtpEntry>& entries,
                       const std::string& site_dir, const std::string& batch_file);

/// The two comment lines a new list file starts with, with an example of this platform.
std::string new_jumplist_text();
std::string new_ftplist_text();

}  // namespace lom
