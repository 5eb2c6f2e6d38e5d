// The connection to a server that a publish sends through: OpenSSH's sftp client for
// "sftp://", libcurl for "ftps://" and "ftp://".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/destination.h"

namespace lom {

struct Upload {
    std::string local;   ///< full path
    std::string remote;  ///< full remote path
    std::uint64_t size = 0;
    /// A page: it goes up after every other file, so that it never shows a picture or
    /// style that is not there yet.
    bool page = false;
};

/// What a transport tells of its work, in order; all calls on the publishing thread.
class TransferEvents {
  public:
    virtual ~TransferEvents() = default;
    /// Upload `i` begins.
    virtual void starting(std::size_t i) = 0;
    /// Bytes of upload `i` sent so far.
    virtual void sending(std::size_t i, std::uint64_t bytes) {
        (void)i;
        (void)bytes;
    }
    /// The server holds upload `i` whole under its own name.
    virtual void sent(std::size_t i) = 0;
    /// The server removed `removals[j]`.
    virtual void removed(std::size_t j) = 0;
    /// True when the publish must end after the file it is sending.
    virtual bool stop() = 0;
};

class Transport {
  public:
    virtual ~Transport() = default;
    /// Sends every upload under its temporary name and renames it over the old file once
    /// whole, then removes `removals` (full remote paths). False on the first failure, with
    /// `*failure` naming the file and the server's answer.
    virtual bool run(const std::vector<Upload>& uploads, const std::vector<std::string>& removals,
                     TransferEvents& events, std::string* failure) = 0;
};

/// The temporary name an upload goes up under: hidden, in the same folder.
std::string temporary_remote(const std::string& remote);

/// `command` starts the sftp client: its program and first words (usually just "sftp").
std::unique_ptr<Transport> make_sftp_transport(const Destination& d,
                                               std::vector<std::string> command);
/// `ask_password` is empty, or asks for the password when the server refuses the login.
std::unique_ptr<Transport> make_ftp_transport(const Destination& d,
                                              std::function<std::string()> ask_password);

}  // namespace lom
