// morvane-sim: the PAR sheets of our machines, played through the game's own
// round core. See docs/par.md.
#include <nlohmann/json.hpp>

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <thread>
#include <unistd.h>

#include "engine/Cpus.h"
#include "machines/MachineCatalog.h"
#include "tools/sim/Report.h"
#include "tools/sim/Simulation.h"

namespace {

// The bet ladder of the game: 1-2-5 steps from 100 to 10,000,000.
bool isLadderRung(std::int64_t v) {
    // Ten to the seventh is the last decade tried, so the second bound matters only there:
    // 10,000,000 x 1 is accepted, while 20,000,000 and 50,000,000 are turned away. Lower down, 500
    // matches as 100 x 5, and 300 matches nothing and falls through to false.
    for (std::int64_t decade = 100; decade <= 10'000'000; decade *= 10)
        for (std::int64_t step : {1, 2, 5})
            if (v == decade * step && v <= 10'000'000) return true;
    return false;
}

} // namespace

// Runs in four steps: read the options, settle which machines to play, simulate them one after
// another, then print the sheets. Exit code 2 means the machine file was refused and 1 that the
// HTML page could not be written; the parser's own codes come from CLI11_PARSE.
int main(int argc, char** argv) {
    CLI::App app{"morvane-sim: PAR sheets of the Morvane Casino machines"};
    std::string machine = "all";
    std::int64_t spins = 10'000'000;
    std::uint64_t seed = 1;
    int threads = eng::usableCpus(); // the CPUs the run may use, not all the machine's
    std::int64_t lineMultiplier = 100;
    int boost = 1;
    std::string start = "steady";
    std::string olvex = "take-first";
    bool json = false, fast = false, wholeRounds = false;
    std::string html;
    std::string machineFile;
    // Negative stands for "not given". The option's range starts at 0, so a user cannot enter this
    // value, and an explicit 0 (no fresh players) stays distinct from the default.
    int freshPlayers = -1;

    app.add_option("--machine", machine, "tavik, olvex, skorra, rumel or all")
        ->check(CLI::IsMember({"tavik", "olvex", "skorra", "rumel", "all"}))
        ->capture_default_str();
    app.add_option("--spins", spins, "paid spins per machine")->check(CLI::Range(std::int64_t{1}, std::int64_t{1} << 40))
        ->capture_default_str();
    app.add_option("--seed", seed, "seed of the run's random streams")->capture_default_str();
    app.add_option("--threads", threads, "worker threads (default: the CPUs this run may use)")->check(CLI::Range(1, 1024));
    // CLI11 takes an empty string from a validator as a pass and any other text as the error
    // message. std::stoll throws on text without a leading number and on values too large for it,
    // so the catch turns both into an ordinary option error.
    app.add_option("--line-multiplier", lineMultiplier, "line multiplier, a rung of the bet ladder")
        ->check(CLI::Validator([](std::string& s) {
            try {
                return isLadderRung(std::stoll(s)) ? std::string() : "not a rung of the bet ladder (100, 200, 500, ... 10000000)";
            } catch (...) {
                return std::string("not a whole number");
            }
        }, "LADDER"))
        ->capture_default_str();
    app.add_option("--boost", boost, "win multiplier bought with gems, 1 to 5")->check(CLI::Range(1, 5))->capture_default_str();
    app.add_option("--start", start, "fresh: a first-run profile; steady: scripted spins past, N at its cap")
        ->check(CLI::IsMember({"fresh", "steady"}))
        ->capture_default_str();
    app.add_option("--olvex", olvex, "Olvex risk game: take-first or optimal")
        ->check(CLI::IsMember({"take-first", "optimal"}))
        ->capture_default_str();
    app.add_option("--machine-file", machineFile,
                   "a changed catalog file: simulate it in the place of the shipped machine of its name")
        ->type_name("FILE");
    app.add_flag("--json", json, "print the PAR sheets as JSON");
    app.add_option("--html", html, "also write the PAR sheets as one HTML page to FILE");
    app.add_flag("--fast", fast, "plain paid spins through the fast evaluator (steady start)");
    app.add_flag("--whole-rounds", wholeRounds,
                 "every spin through all of its round's steps; on the round core, each stake and settlement "
                 "through the round ledger into a player's record (the reference mode: the same figures, slower)");
    app.add_option("--fresh-players", freshPlayers,
                   "players of the fresh-profile figures, 10,000 spins each (default: spins / 100,000, 10 to 1,000)")
        ->check(CLI::Range(0, 100'000));
    // The macro returns from main itself on a bad option and also after --help, so everything
    // below can rely on the ranges and name lists checked above.
    CLI11_PARSE(app, argc, argv);

    // This must precede the machine list below, because it replaces the value of --machine. The
    // name it sets did not pass through that option's list of members, so a machine new to the
    // catalog can be played this way too.
    if (!machineFile.empty()) {
        std::string error;
        if (!machines::useMachineFile(machineFile, error)) {
            std::cerr << "morvane-sim: " << error << "\n";
            return 2;
        }
        // The file names its machine, shipped or new; that machine is the one simulated.
        const machines::MachineLoad again = machines::loadMachineFile(machineFile);
        machine = again.machine->def.name;
    }

    std::vector<sim::MachineId> machines;
    // The lookup's id exists only inside this if statement; it is filled by machineNamed and used
    // only when that call succeeds.
    if (machine == "all") machines.assign(sim::AllMachines.begin(), sim::AllMachines.end());
    else if (sim::MachineId id; sim::machineNamed(machine, id)) machines.push_back(id);

    // Descriptor 2 is standard error, where progress goes. Standard output carries just the
    // sheets, so they can be piped while progress still shows.
    const bool tty = isatty(2) != 0;
    std::vector<sim::SimResult> results;
    for (sim::MachineId id : machines) {
        // The start and strategy strings were checked by the parser, so each else branch stands
        // for exactly one other word. The default player count is one per 100,000 spins, clamped:
        // 10,000,000 spins give 100 players, 500,000 give 5 and are raised to 10, and 200,000,000
        // give 2,000 and are cut to 1,000.
        sim::SimOptions o{.machine = id,
                          .spins = spins,
                          .seed = seed,
                          .threads = threads,
                          .lineMultiplier = lineMultiplier,
                          .boost = boost,
                          .start = start == "fresh" ? sim::Start::Fresh : sim::Start::Steady,
                          .olvex = olvex == "optimal" ? sim::OlvexStrategy::Optimal : sim::OlvexStrategy::TakeFirst,
                          .fast = fast,
                          .freshPlayers = freshPlayers >= 0 ? freshPlayers
                                                            : static_cast<int>(std::clamp<std::int64_t>(spins / 100'000, 10, 1'000)),
                          .wholeRounds = wholeRounds};
        const auto began = std::chrono::steady_clock::now();
        auto lastLine = began;
        bool shown = false;
        const std::string name(sim::machineName(id));
        // Long runs report on standard error, a line every few seconds off a terminal.
        auto progress = [&](std::int64_t done, std::int64_t total) {
            const auto now = std::chrono::steady_clock::now();
            // The first second of each machine stays silent, so short runs print no progress. Off
            // a terminal lastLine starts at began, so the first line comes after five seconds at
            // the earliest.
            if (now - began < std::chrono::seconds(1)) return;
            if (!tty && now - lastLine < std::chrono::seconds(5)) return;
            lastLine = now;
            shown = true;
            // On a terminal the carriage return rewrites one line in place; elsewhere each report
            // ends with a newline, which keeps logs readable. The cast to long long matches %lld
            // on platforms where std::int64_t is a plain long.
            std::fprintf(stderr, "%smorvane-sim: %s %3d %% of %lld spins%s", tty ? "\r" : "", name.c_str(),
                         static_cast<int>(100.0 * static_cast<double>(done) / static_cast<double>(total)),
                         static_cast<long long>(total), tty ? "" : "\n");
        };
        results.push_back(sim::simulate(o, progress));
        // Sixty blanks wipe the progress line and the second carriage return puts the cursor back
        // at its start. It is skipped when nothing was shown.
        if (shown && tty) std::fprintf(stderr, "\r%60s\r", "");
    }

    if (json) {
        nlohmann::json out = nlohmann::json::array();
        for (const sim::SimResult& r : results) out.push_back(sim::parSheetJson(r));
        // A single machine is printed as a bare object and several as an array, so a reader of the
        // JSON has to accept both shapes.
        std::cout << (out.size() == 1 ? out[0] : out).dump(2) << "\n";
    } else {
        for (const sim::SimResult& r : results) std::cout << sim::parSheetText(r);
    }
    if (!html.empty()) {
        std::ofstream file(html);
        file << sim::parSheetHtml(results);
        // A file that failed to open leaves the stream in a failed state through the write, so
        // this one test covers the opening as well. The sheets are already on standard output by
        // then.
        if (!file) {
            std::cerr << "morvane-sim: cannot write " << html << "\n";
            return 1;
        }
    }
    return 0;
}
