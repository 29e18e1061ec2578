#include "app/Profile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Console.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr std::string_view tempInfix = ".tmp-";
constexpr std::string_view asideInfix = ".unreadable-";

std::string tempPrefix() { return std::string(profileFileName) + std::string(tempInfix); }

enum class ReadStatus { ok, absent, failed };

// Reads the whole file, if it is a regular file of at most `MaxProfileBytes`.
// Opened without blocking, so a FIFO in the profile's place cannot hang the
// start, and checked before reading, so a link to a device cannot fill memory.
// EINTR and short reads are retried.
ReadStatus readWhole(const fs::path& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return errno == ENOENT ? ReadStatus::absent : ReadStatus::failed;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > static_cast<off_t>(MaxProfileBytes)) {
        ::close(fd);
        return ReadStatus::failed;
    }
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, static_cast<std::size_t>(n));
            // The file may have grown since it was measured.
            if (out.size() > MaxProfileBytes) {
                ::close(fd);
                return ReadStatus::failed;
            }
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ::close(fd);
            return ReadStatus::failed;
        }
    }
    ::close(fd);
    return ReadStatus::ok;
}

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

// Temporary files of a save that was cut short (a crash between creating and
// renaming); the game loading holds the folder's lock, so nobody else writes
// there and they are garbage.
void removeStaleTemporaries(const fs::path& folder) {
    std::error_code ec;
    const std::string prefix = tempPrefix();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(prefix)) fs::remove(it->path(), ec);
    }
}

fs::path asidePath(const fs::path& folder, std::int64_t nowSeconds) {
    const std::string base = std::string(profileFileName) + std::string(asideInfix) + std::to_string(nowSeconds);
    fs::path candidate = folder / base;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(candidate, ec)); ++n)
        candidate = folder / (base + "-" + std::to_string(n));
    return candidate;
}

GameSettings createFirstRun(const fs::path& folder, std::int64_t nowSeconds, eng::Console& console) {
    GameSettings settings = firstRunSettings(nowSeconds);
    saveProfile(folder, settings, console);
    console.print("Default settings created");
    return settings;
}

} // namespace

GameSettings loadProfile(const fs::path& folder, std::int64_t nowSeconds, eng::Console& console) {
    removeStaleTemporaries(folder);
    const fs::path path = folder / profileFileName;

    std::string text;
    const ReadStatus status = readWhole(path, text);
    if (status == ReadStatus::absent) return createFirstRun(folder, nowSeconds, console);

    if (status == ReadStatus::ok)
        if (auto record = profileFromText(text, nowSeconds, console)) return std::move(*record);

    // Keep what we could not read: it may be the player's only copy.
    const fs::path aside = asidePath(folder, nowSeconds);
    if (::rename(path.c_str(), aside.c_str()) == 0) {
        syncFolder(folder);
        console.print("Profile file unreadable, moved aside to " + aside.string());
    } else {
        console.print("Profile file unreadable and could not be moved aside (" +
                      std::string(std::strerror(errno)) + "), starting with first-run values");
    }
    return createFirstRun(folder, nowSeconds, console);
}

namespace {

// The names written twice in one object of a profile's text ("unlockStage.X"
// inside a map). The parser keeps the last of them; the loader says so.
class DuplicateKeys {
public:
    bool operator()(int, json::parse_event_t event, json& parsed) {
        switch (event) {
        case json::parse_event_t::object_start:
        case json::parse_event_t::array_start: frames_.push_back({lastKey_, {}}); break;
        case json::parse_event_t::object_end:
        case json::parse_event_t::array_end:
            if (!frames_.empty()) frames_.pop_back();
            break;
        case json::parse_event_t::key:
            lastKey_ = parsed.is_string() ? parsed.get<std::string>() : std::string();
            if (!frames_.empty() && !frames_.back().seen.insert(lastKey_).second && names_.size() < MaxNamed) {
                std::string name = path() + lastKey_;
                if (std::find(names_.begin(), names_.end(), name) == names_.end()) names_.push_back(std::move(name));
            }
            break;
        case json::parse_event_t::value: break;
        }
        return true;
    }
    // One line for all of them, or none.
    void report(eng::Console& console) const {
        if (names_.empty()) return;
        std::string line = "Profile keys written more than once, the last of each kept: ";
        for (std::size_t i = 0; i < names_.size(); ++i) line += (i ? ", " : "") + names_[i];
        console.print(line);
    }

private:
    static constexpr std::size_t MaxNamed = 3;
    struct Frame {
        std::string key;  // the key this object is the value of
        std::set<std::string> seen;
    };
    std::string path() const {
        std::string p;
        for (std::size_t i = 1; i < frames_.size(); ++i) p += frames_[i].key.substr(0, 40) + ".";
        return p;
    }
    std::vector<Frame> frames_;
    std::string lastKey_;
    std::vector<std::string> names_;
};

} // namespace

GameSettings peekProfile(const fs::path& folder, std::int64_t nowSeconds, eng::Console& console) {
    std::string text;
    if (readWhole(folder / profileFileName, text) == ReadStatus::ok)
        if (auto record = profileFromText(text, nowSeconds, console)) return std::move(*record);
    return firstRunSettings(nowSeconds);
}

ProfileLock::ProfileLock(const fs::path& folder) {
#ifdef __EMSCRIPTEN__
    // The page holds its profile through the browser's own lock.
    (void)folder;
    state_ = State::held;
#else
    fd_ = ::open((folder / profileLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd_ < 0) return;
    int r = 0;
    do r = ::flock(fd_, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r == 0) {
        state_ = State::held;
        return;
    }
    state_ = errno == EWOULDBLOCK ? State::heldElsewhere : State::unavailable;
    ::close(fd_);
    fd_ = -1;
#endif
}

ProfileLock::~ProfileLock() {
    if (fd_ >= 0) ::close(fd_); // closing releases the lock
}

std::optional<GameSettings> profileFromText(std::string_view text, std::int64_t nowSeconds, eng::Console& console) {
    DuplicateKeys duplicates;
    const json root = json::parse(text, std::ref(duplicates), /*allow_exceptions=*/false);
    if (!root.is_object()) return std::nullopt;
    duplicates.report(console);
    return fromJson(root, nowSeconds, console);
}

std::string profileText(const GameSettings& settings) {
    // Replacement rather than an exception for text that is not UTF-8:
    // a save must never throw out of a frame.
    std::string text = toJson(settings).dump(2, ' ', false, json::error_handler_t::replace);
    text += '\n';
    return text;
}

namespace {

// A file-size limit (`ulimit -f`) sends SIGXFSZ to a write past it, and its
// default action ends the process with the temporary file left behind. With
// the signal ignored the write fails with EFBIG instead, and that ends as any
// other failed save. A handler the program installed itself is left alone.
void ignoreFileSizeSignal() {
    static const bool done = [] {
        struct sigaction current {};
        if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            sigemptyset(&ignore.sa_mask);
            ::sigaction(SIGXFSZ, &ignore, nullptr);
        }
        return true;
    }();
    (void)done;
}

// The atomic, durable write of one profile text; on failure `error` holds
// the console line and the old file is untouched.
bool writeProfileText(const fs::path& folder, const std::string& text, SyncMode mode, std::string& error) {
    ignoreFileSizeSignal();
    const fs::path final = folder / profileFileName;
    std::string templ = (folder / (tempPrefix() + "XXXXXX")).string();
    std::vector<char> name(templ.begin(), templ.end());
    name.push_back('\0');

    const auto fail = [&](const char* step) {
        error = std::string("Profile not saved (") + step + "): " + std::strerror(errno);
        return false;
    };

    const int fd = ::mkstemp(name.data());
    if (fd < 0) return fail("create");
    const auto abandon = [&](const char* step) {
        const int saved = errno;
        ::unlink(name.data());
        errno = saved;
        return fail(step);
    };
    if (!writeAll(fd, text)) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return abandon("write");
    }
    if (mode == SyncMode::durable && ::fsync(fd) != 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return abandon("sync");
    }
    if (::close(fd) != 0) return abandon("close");
    if (::rename(name.data(), final.c_str()) != 0) return abandon("rename");
    // Without this the rename itself may be lost on power failure.
    if (mode == SyncMode::durable && !syncFolder(folder)) return fail("sync folder");
    return true;
}

} // namespace

bool saveProfile(const fs::path& folder, const GameSettings& settings, eng::Console& console, SyncMode mode) {
    std::string error;
    if (writeProfileText(folder, profileText(settings), mode, error)) return true;
    console.print(error);
    return false;
}

ProfileWriter::ProfileWriter(fs::path folder) : folder_(std::move(folder)), thread_([this] { work(); }) {}

ProfileWriter::~ProfileWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join(); // the last record handed over is written first
}

void ProfileWriter::save(const GameSettings& settings) {
    std::string text = profileText(settings);
    {
        std::lock_guard lock(mutex_);
        next_ = std::move(text);
        hasNext_ = true;
        ++handed_;
    }
    wake_.notify_all();
}

void ProfileWriter::flush() {
    std::unique_lock lock(mutex_);
    const std::uint64_t target = handed_;
    done_.wait(lock, [&] { return written_ >= target; });
}

std::vector<std::string> ProfileWriter::takeErrors() {
    std::lock_guard lock(mutex_);
    return std::exchange(errors_, {});
}

void ProfileWriter::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || hasNext_; });
        if (!hasNext_) return; // stopping with nothing left to write
        // Only the newest record matters: it holds every change before it.
        std::string text = std::move(next_);
        hasNext_ = false;
        const std::uint64_t upTo = handed_;
        lock.unlock();
        std::string error;
        const bool ok = writeProfileText(folder_, text, SyncMode::durable, error);
        lock.lock();
        if (!ok) errors_.push_back(std::move(error));
        written_ = upTo;
        done_.notify_all();
    }
}

} // namespace app
