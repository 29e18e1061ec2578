#pragma once
// The player profile `gameSettings`: the one record of the player's state.
// Every field is a profile key of the same name; the whole record is saved
// after every change (app/Profile.h). Coin and gem counts are 64-bit whole
// numbers end to end.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace eng { class Console; }

namespace app {

// A round staked and decided but not yet settled, or what a settled round
// left under way: kept in the profile (key "pendingRound") from the write that
// takes the stake, so the game's death at any moment loses no decided win.
// Its figures are the round core's, decided at the stake; the write that pays
// them marks it settled (or drops it), so it is never paid twice.
struct PendingRound {
    std::string machine;              // the board's scene name
    bool settled = false;             // the win below is paid; a series or a bonus game remains
    std::int64_t win = 0;             // coins the round pays
    std::int64_t levelUpBonus = 0;    // coins of the level-up it brings
    bool scored = false;              // the round moves the score to `totalScore`
    double totalScore = 0.0;
    // The terms the round was staked on, which a series it awards keeps
    // (0: a record written before they were kept; the profile's bet, no boost).
    std::int64_t lineMultiplier = 0;
    std::int64_t useBoostNumber = 0;
    // The free-spin series under way once the round is settled.
    bool freeSpinSeries = false;
    std::int64_t freeSpinsLeft = 0;
    std::int64_t freeSpinTotalWin = 0;
    // The bonus game the round offers (its scene; empty: none), until it pays.
    std::string bonusGame;
    std::int64_t bonusMaxMultiplier = 0;
    std::int64_t bonusMinBonus = 0;
    std::int64_t bonusMaxBonus = 0;
    std::int64_t bonusClicks = 0;
    // The risk game's offer standing, once drawn: it is written with every
    // draw, so the game resumes at this offer and bonusClicks risks left.
    bool bonusOffered = false;
    std::int64_t bonusOffer = 0;

    // Nothing left to pay or to resume.
    bool done() const { return settled && !freeSpinSeries && bonusGame.empty(); }
    bool operator==(const PendingRound&) const = default;
};

struct GameSettings {
    std::int64_t totalAmount = 0;        // coins
    std::int64_t totalGem = 0;           // gems
    double totalScore = 0.0;             // experience; level = max(1, ceil(score / 100))
    bool soundOn = true;
    std::int64_t startTime = 0;          // seconds since the epoch
    std::int64_t menuBonusStartTime = 0; // seconds since the epoch
    bool firstTimeUser = true;
    bool firstTimePlay = true;
    bool showNewGameAd = true;
    bool showReview = true;
    bool showBuyAd = true;
    std::int64_t reviewFrequency = 0;
    std::int64_t buyAdFrequency = 0;
    std::int64_t lineMultiplier = 0;
    std::int64_t tavikBigWinFrequency = 0;
    std::int64_t olvexBigWinFrequency = 0;
    std::int64_t rumelBigWinFrequency = 0;
    std::int64_t skorraBigWinFrequency = 0;
    // N of each further catalog machine, by its own profile key
    // ("<name>BigWinFrequency"), written at the top level beside the four.
    std::map<std::string, std::int64_t> moreBigWinFrequencies;
    std::int64_t totalBoostTimes = 0;
    std::map<std::string, std::int64_t> totalSpinTimes;  // by machine scene name
    std::map<std::string, bool> unlockStage;             // by machine scene name
    std::map<std::string, bool> showAd;                  // by promotion key
    std::map<std::string, std::int64_t> showAdTotal;     // by promotion key
    std::map<std::string, bool> showRegionalAd;           // by advert key
    bool newGameBonus = true;
    std::int64_t firstStartTime = 0;     // seconds since the epoch
    std::optional<PendingRound> pendingRound; // written only while there is one

    // Keys of a loaded file that this version does not know, each with its
    // value's JSON text; written back unchanged so a newer or older build
    // loses nothing. Text keeps the JSON library out of this header.
    std::map<std::string, std::string> extra;

    bool operator==(const GameSettings&) const = default;
};

// Bounds the loader holds every stored value to, chosen so that everything the
// game later computes from a value (levels, bonuses, time differences, counts
// going up by one) stays well inside 64 bits and, for levels and frequencies,
// inside the 32-bit numbers the rules use; and, for balances and the score,
// far above anything play reaches, so a value beyond them comes only from a
// damaged or edited file.
// A century of one spin a second at the top bet scores about 1.0e9 (the
// increment shrinks with the level), so twice that is out of any play's reach.
inline constexpr double MaxTotalScore = 2e9;                 // level 20,000,000
// A quarter of a billion of the largest coin pack; about a ninth of 2^63, so
// every credit after it still fits.
inline constexpr std::int64_t MaxCoins = 1'000'000'000'000'000'000;
// About 130 million of the largest gem pack.
inline constexpr std::int64_t MaxGems = 1'000'000'000'000;
inline constexpr std::int64_t MaxFrequency = 1'000'000'000; // the "1 in N" draws
inline constexpr std::int64_t MaxBoostNumber = 100;        // the boost panel offers up to 5
inline constexpr std::int64_t MaxCount = 1'000'000'000'000'000; // spins, boosts, shows
inline constexpr std::int64_t MaxClockSeconds = 100'000'000'000; // ± about 3,000 years from 1970

// Limits on what the loader keeps beyond the known keys, so that a save stays
// small and quick: an unknown key is kept only when it nests at most
// `MaxExtraDepth` levels, holds at most `MaxExtraValues` values and writes as
// at most `MaxExtraBytes`; all unknown keys together write as at most
// `MaxExtraTotalBytes`. Each map keeps at most `MaxExtraMapEntries` entries of
// no first-run key, with names of at most `MaxExtraNameBytes`.
inline constexpr int MaxExtraDepth = 16;
inline constexpr std::size_t MaxExtraValues = 4096;
inline constexpr std::size_t MaxExtraBytes = 64 * 1024;
inline constexpr std::size_t MaxExtraTotalBytes = 256 * 1024;
inline constexpr std::size_t MaxExtraMapEntries = 100;
inline constexpr std::size_t MaxExtraNameBytes = 100;

// a + b held to the 64-bit range: a credit near the maximum stops there
// instead of wrapping to a negative balance.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b);

// Pays a pending round that is not yet settled: its win and level-up bonus to
// the coins (held to the 64-bit range), its score; marks it settled and drops
// it when nothing remains under way. Returns the coins paid (0 without one).
// The caller saves the record once.
std::int64_t settlePendingRound(GameSettings& settings);
// The pending round's bonus game has paid (or closed): it is no longer offered.
void closePendingBonus(GameSettings& settings);

// The first-run record, with "now" read once by the caller from the wall clock:
// 300,000 coins, 10 gems, score 1, line multiplier 100, both timed bonuses due.
GameSettings firstRunSettings(std::int64_t nowSeconds);

// The record as one JSON object: every known key, then the `extra` keys that
// no known key shadows. Empty maps are written as empty objects.
nlohmann::json toJson(const GameSettings& settings);

// Reads a record from a JSON object. Never throws and never fails: a key that
// is missing or unusable takes its first-run value (with `nowSeconds` for the
// times) and prints one console line naming the key. Unknown keys go to `extra`.
//
// Usable means: counts and times are whole numbers that fit 64 bits (a real
// number with no fractional part is accepted); `totalScore` any number;
// flags booleans; maps objects (an empty array is read as an empty map).
// Values that would break the game rather than merely look odd are repaired:
//  - a negative coin or gem balance, boost count, spin count or display count
//    becomes 0 (the rules never drive them below zero; 0 credits nothing);
//  - a value no play can reach is held to the bound play cannot pass: coins
//    over `MaxCoins`, gems over `MaxGems` and a score over `MaxTotalScore` are
//    held there, and a time of the past (`startTime`, `menuBonusStartTime`,
//    `firstStartTime`) that lies in the future becomes `nowSeconds`;
//  - a value beyond the bounds of arithmetic (a count over `MaxCount`, a time
//    beyond ±`MaxClockSeconds`, a negative score, a frequency over
//    `MaxFrequency`) takes its first-run value;
//  - a "1 in N" frequency below 1 takes its first-run value (a draw over 1..0
//    is impossible);
//  - a `lineMultiplier` that is not a rung of the bet ladder takes its
//    first-run value 100.
// Only the key at fault changes; the rest of the record is kept.
// A key written twice in one object keeps its last value (as every JSON
// reader of the page does), with one console line naming the keys.
// Per map entry the same applies; the known keys of the four-entry maps are
// always present afterwards. Unknown keys and map entries beyond the limits
// above are dropped, with one console line for all of them.
GameSettings fromJson(const nlohmann::json& object, std::int64_t nowSeconds, eng::Console& console);

} // namespace app
