#pragma once
// The profile file "gamesettings.json": one JSON object in a folder given by
// the caller (the app's private storage). Loaded once at start-up, saved whole
// after every change.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>
#include <thread>
#include <mutex>
#include <condition_variable>
#include <optional>
#include <string>
#include <string_view>

#include "app/GameSettings.h"

namespace eng { class Console; }

namespace app {

inline constexpr std::string_view profileFileName = "gamesettings.json";

// The largest profile file the loader reads. A played record writes as a few
// kilobytes, and the loader keeps unknown keys only while the whole record
// writes far below this, so every file the game saves loads again.
inline constexpr std::size_t MaxProfileBytes = 1024 * 1024;

// Loads the profile from `folder` (which must exist). Always gives a record:
//  - no file: the first-run record, saved at once, and the console line
//    "Default settings created";
//  - a file that cannot be read or is not one JSON object (empty, truncated,
//    junk, an array…), or is not a regular file (a FIFO, a folder, a link to
//    a device) or is larger than `MaxProfileBytes`: it is never overwritten but renamed aside to
//    "gamesettings.json.unreadable-<nowSeconds>" (a "-2", "-3"… suffix should
//    that name be taken), with one console line saying where; then as for no
//    file;
//  - otherwise the stored record, each missing or unusable key taking its
//    first-run value with one console line (see `fromJson`).
// Temporary files left by an interrupted save are removed first, so the
// caller must hold the folder's lock (ProfileLock below).
GameSettings loadProfile(const std::filesystem::path& folder, std::int64_t nowSeconds, eng::Console& console);

// The record a file holds, read without touching the folder: nothing is
// created, renamed or removed, and an unreadable file gives the first-run
// record. For a game that may not write the folder (another one holds it).
GameSettings peekProfile(const std::filesystem::path& folder, std::int64_t nowSeconds, eng::Console& console);

// The folder's lock: one game plays on a profile folder at a time. Taken at
// once, without waiting, as an advisory lock (flock) on "gamesettings.lock"
// in the folder, and held until destroyed; the system releases it when the
// process ends in any way, so a killed game never leaves it taken.
inline constexpr std::string_view profileLockName = "gamesettings.lock";
class ProfileLock {
public:
    enum class State {
        held,          // this game holds the folder
        heldElsewhere, // another game holds it: this one must not write there
        unavailable,   // no lock can be had here (a read-only folder…); saves tell their own failures
    };
    explicit ProfileLock(const std::filesystem::path& folder);
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;
    State state() const { return state_; }

private:
    int fd_ = -1;
    State state_ = State::unavailable;
};

// The two halves of the file format, without the file: the record a file's
// text gives (nothing when the text is not one JSON object, the loader then
// moves the file aside), and the text `saveProfile` writes for a record. The
// loader reads back whatever the writer writes, unchanged and without a line.
std::optional<GameSettings> profileFromText(std::string_view text, std::int64_t nowSeconds, eng::Console& console);
std::string profileText(const GameSettings& settings);

// How `saveProfile` makes the file durable. Only the benchmark measuring the
// cost of syncing uses `skipSync`; the game always saves durably.
enum class SyncMode { durable, skipSync };

// Writes the whole record to `folder`/"gamesettings.json", atomically: a
// uniquely named temporary file in the same folder is written and synced,
// renamed over the old file, and the folder is synced. A crash at any moment
// leaves either the old or the new file, never a torn one.
// On failure (read-only folder, full disk…) returns false, prints one console
// line, removes its temporary file and leaves the old file untouched; the
// caller carries on with the record in memory.
bool saveProfile(const std::filesystem::path& folder, const GameSettings& settings, eng::Console& console,
                 SyncMode mode = SyncMode::durable);

// The same saves written on a thread of their own, so no frame ever waits on
// a sync (slow storage can take many frames' time). save() turns the record
// into text at once, on the caller's thread, and hands it over; the writer
// writes the newest text handed over exactly as saveProfile does (atomic,
// durable), so a text it skips is one a newer text contains. The destructor
// writes what is still pending before it returns. Failures are kept for the
// caller's thread to print (takeErrors).
class ProfileWriter {
public:
    explicit ProfileWriter(std::filesystem::path folder);
    ~ProfileWriter();
    ProfileWriter(const ProfileWriter&) = delete;
    ProfileWriter& operator=(const ProfileWriter&) = delete;

    void save(const GameSettings& settings);
    // Waits until every record handed over so far is on disk.
    void flush();
    // The console lines of failed writes since the last call.
    std::vector<std::string> takeErrors();

private:
    void work();
    std::filesystem::path folder_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::string next_;
    bool hasNext_ = false, stopping_ = false;
    std::uint64_t handed_ = 0, written_ = 0;
    std::vector<std::string> errors_;
    std::thread thread_; // last: it starts once everything above exists
};

} // namespace app
