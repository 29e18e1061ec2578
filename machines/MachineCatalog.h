#pragma once
// The machine catalog: one JSON file per machine (machines/catalog/*.json,
// copied beside the assets as assets/machines/*.json) holding everything in
// which the machines differ. docs/machines.md describes the keys.
//
// The loader checks a file completely before it gives a machine: a file with
// any fault gives none, and one line naming the file, the key and the reason
// ("tavik.json: plainReels[2]: the weights sum to zero").
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "machines/MachineData.h"
#include "machines/MachineDefinition.h"

namespace machines {

// A machine read from its file. Neither copied nor moved: the definition
// points at the data beside it.
struct LoadedMachine {
    MachineData data;
    MachineDefinition def;
    // The texts MachineData views.
    std::array<std::string, 7> texts;

    LoadedMachine() = default;
    LoadedMachine(const LoadedMachine&) = delete;
    LoadedMachine& operator=(const LoadedMachine&) = delete;
};

// A file is refused beyond this size; the shipped ones are a few kilobytes.
inline constexpr std::size_t MaxCatalogFileBytes = 1 << 20;
// A reel's weights may add up to this at most.
inline constexpr int MaxReelWeight = 4096;

struct MachineLoad {
    std::unique_ptr<LoadedMachine> machine;  // null when refused
    std::string error;                       // "<file>: <key>: <reason>" when refused
};

// Reads a catalog text; `fileName` only names it in the error.
MachineLoad parseMachine(std::string_view text, std::string_view fileName);
// Reads a catalog file.
MachineLoad loadMachineFile(const std::string& path);

// The shipped machines, in the lobby's order.
inline constexpr std::array<std::string_view, 4> ShippedMachines{"tavik", "olvex", "rumel", "skorra"};

class MachineCatalog {
public:
    // Reads <dir>/<name>.json of every shipped machine: all of them or, on the
    // first fault, none (error filled).
    bool loadDirectory(const std::string& dir, std::string& error);
    // Puts a machine read from another file in the place of the machine of
    // its name, or adds it after the others when the name is new. False
    // (error filled) when the load was refused; nothing changes then.
    bool use(MachineLoad load, std::string& error);

    std::size_t size() const { return machines_.size(); }
    const MachineDefinition& at(std::size_t i) const { return machines_[i]->def; }
    const MachineDefinition* find(std::string_view name) const;
    const MachineDefinition* findByScene(std::string_view sceneName) const;

private:
    std::vector<std::unique_ptr<LoadedMachine>> machines_;
};

// Where the shipped files are read from when the catalog is first used: the
// source tree's machines/catalog unless the program says otherwise (the game:
// its assets/machines) before that first use.
void setCatalogDirectory(std::string dir);
const std::string& catalogDirectory();

// The catalog every part of the program plays. Read on first use; a shipped
// file that fails ends the program with its error line: no machine plays
// half-loaded.
const MachineCatalog& catalog();
// `--machine-file F`: F takes the place of the machine of its name, or joins
// the catalog under a new name.
// Call before the machines are played; false (error filled) when F is refused.
bool useMachineFile(const std::string& path, std::string& error);

// The names that follow from a machine's name ("tavik"): its board
// "SceneBoardTavik", its pay table "SceneInfoTavik" and its profile key of N
// "tavikBigWinFrequency". The shipped machines' names are these too.
std::string boardSceneOf(std::string_view name);
std::string infoSceneOf(std::string_view name);
std::string bigWinFrequencyKeyOf(std::string_view name);

// The shipped machine of this name; ends the program if the catalog holds
// none (a programming error).
const MachineDefinition& machineNamed(std::string_view name);

} // namespace machines
