#pragma once
// The simulator's fast path for the plain paid spins of the steady state:
// a flat pay table, only the fifteen visible cells drawn (the hidden row
// pays nothing and decides nothing on a plain spin), division-free bounded
// draws, and the paylines evaluated sixteen or thirty-two at a time with
// byte shuffles (SSSE3, AVX2 or AVX-512, chosen at run time; a scalar loop
// otherwise). It allocates nothing.
//
// It answers only what is common and simple: the big-win draw, the plain
// grid and its line pay. A spin that hits anything (big win, scatter, bonus,
// a super-spin trigger) is handed back to the round core with its grid.
// tests/sim checks its line pay against machines::evaluateLines grid for grid.
#include <array>
#include <cstdint>

#include "engine/Random.h"
#include "machines/MachineDefinition.h"
#include "tools/sim/Machines.h"

namespace sim {

// A bounded draw over 0..range-1 from 16 random bits, without division:
// Lemire's multiply and shift, with the rare biased low part rejected
// (threshold = 65536 mod range, computed once).
struct BoundedDraw {
    std::uint32_t range = 1;
    std::uint32_t threshold = 0;
    static BoundedDraw of(std::uint32_t range) { return {range, (65536u % range)}; }
};

// The fifteen visible cells, reel by reel, top to bottom; byte 15 is 0, the
// cell padding lines read.
using VisibleGrid = std::array<std::uint8_t, 16>;
VisibleGrid visibleCells(const machines::Grid& grid);

class FastEvaluator {
public:
    static constexpr int LineSlots = 64;  // paylines padded to whole AVX2 chunks
    enum class Kind { Scalar, Ssse3, Avx2, Avx512 };

    explicit FastEvaluator(const machines::MachineData& data);
    // The sum of the line pays in line credits.
    int linePaySum(const VisibleGrid& cells) const {
        switch (kind_) {
        case Kind::Avx512: return evaluateAvx512(cells);
        case Kind::Avx2: return evaluateAvx2(cells);
        case Kind::Ssse3: return evaluateSsse3(cells);
        default: return evaluateScalar(cells);
        }
    }
    // The line pay of a drawn grid's visible cells, gathered in registers:
    // a grid just written cell by cell is not read back sixteen bytes at a
    // time, which would wait for its stores.
    int linePaySumOf(const machines::Grid& grid) const;
    int evaluateScalar(const VisibleGrid& cells) const;
    int evaluateSsse3(const VisibleGrid& cells) const;
    int evaluateAvx2(const VisibleGrid& cells) const;
    // All sixty-four line slots in one pass, the run lengths in mask registers.
    int evaluateAvx512(const VisibleGrid& cells) const;
    Kind kind() const { return kind_; }
    void setKind(Kind kind) { kind_ = kind; }
    static bool supported(Kind kind);

private:
    alignas(64) std::array<std::array<std::uint8_t, LineSlots>, machines::ReelCount> cellOfLine_{};
    // payOfRun_[run - 2][symbol]: line credits of a run of 2..5 reels.
    alignas(16) std::array<std::array<std::uint8_t, 16>, 4> payOfRun_{};
    std::uint8_t wild_ = 0xFF;
    int lineChunks16_ = 0, lineChunks32_ = 0;
    int evaluateAvx512Words(std::uint64_t low, std::uint64_t high) const;
    Kind kind_ = Kind::Scalar;
};

// What a plain spin's line pay adds to the tallies, worked out once per pay
// for the run's multiplier (the same doubles the slow sum gives).
struct PlainFigure {
    double bets = 0, square = 0;
    std::uint32_t bucket = 0;
    bool mega = false;
};

// The tallies a run of plain spins moves, held in registers while it plays;
// the sums of squares start from the block's own and add spin by spin, so
// they round as the one-spin-at-a-time sum does.
struct PlainTally {
    std::int64_t spins = 0, returned = 0, hits = 0, megaWins = 0;
    double sumSq = 0, totalSumSq = 0, largestWin = 0;
    std::int64_t* buckets = nullptr;
};

struct FastSpin {
    bool bigWin = false;     // the round core plays the spin with its big-win draw
    bool needsCore = false;  // a hit: the round core settles `grid`
    std::int64_t linePay = 0;  // line credits, when no hit
    machines::Grid grid;     // when needsCore and not bigWin (left unset otherwise: it is hot)
};

// One machine's plain paid spins of the steady state.
class FastMachine {
public:
    FastMachine(MachineId id, std::int64_t lineMultiplier, std::uint64_t seed);
    // Whether the fast path can play this machine: reels of at most 16 faces,
    // and no plain grid that starts the expanding wild.
    static bool supports(const machines::MachineDefinition& def);
    FastSpin spin();
    // Plain paid spins, at most `limit`, each tallied as figures[linePay]
    // (coins linePay * factor) while it needs nothing else; stops at the first
    // spin that needs the round core and returns it in `stop` (needsCore set,
    // not counted in the tally). Draw, hit test, lines and tally are one loop
    // where the CPU has AVX-512; elsewhere spin() after spin().
    void playPlainRun(std::int64_t limit, const PlainFigure* figures, std::int64_t factor, PlainTally& tally,
                      FastSpin& stop);
    // A free spin: the free-spin draw, no big-win draw.
    FastSpin freeSpin();
    // The visible cells the last spin drew (for tests).
    const VisibleGrid& lastCells() const { return cells_; }
    // The fifteen draws one by one (false) or as one vector step (true, where
    // the CPU has AVX2): the same cells either way.
    bool vectorDraw() const { return vectorDraw_; }
    void setVectorDraw(bool on) { vectorDraw_ = on && __builtin_cpu_supports("avx2"); }
    std::int64_t stake() const { return stake_; }
    // The most a plain grid's lines can pay, in line credits.
    std::int64_t maxLinePay() const { return maxLinePay_; }
    const FastEvaluator& evaluator() const { return eval_; }
    FastEvaluator& evaluator() { return eval_; }
    // A plain grid of visible cells and whether it needs the core.
    bool drawPlain(VisibleGrid& cells);

private:
    // The draw of one kind of spin: per reel its bounded draw and the symbol
    // of each face.
    struct ReelFaces {
        std::array<BoundedDraw, machines::ReelCount> draw{};
        alignas(16) std::array<std::array<std::uint8_t, 16>, machines::ReelCount> symbol{};
        // The vector draw's lanes: each cell's range and rejection threshold,
        // lane 15 the big-win draw (threshold 0 where there is none), and per
        // reel the lanes of the other reels marked 0x80 for the byte shuffle.
        alignas(32) std::array<std::uint16_t, 16> laneRange{};
        alignas(32) std::array<std::uint16_t, 16> laneThreshold{};
        alignas(16) std::array<std::array<std::uint8_t, 16>, machines::ReelCount> otherLanes{};
    };
    static ReelFaces facesOf(const machines::ReelTables& tables);
    FastSpin play(const ReelFaces& faces, bool withBigWin);
    bool spinLanes(const ReelFaces& faces, const std::uint64_t (&w)[4], bool withBigWin, bool& bigWin);
    // Draws its own four words: built in registers, they reach the vector
    // without a store and a wide reload that cannot be forwarded.
    bool spinLanesAvx2(const ReelFaces& faces, bool withBigWin, bool& bigWin);
    void setLanes(ReelFaces& f, bool withBigWin) const;
    void playPlainRunAvx512(std::int64_t limit, const PlainFigure* figures, std::int64_t factor, PlainTally& tally,
                            FastSpin& stop);
    // The spin of the last cells drawn, past the draw: handed to the core or its line pay.
    FastSpin finish(bool bigWin, bool hit);
    bool drawCells(const ReelFaces& faces, VisibleGrid& cells);

    std::uint32_t draw(const BoundedDraw& d) {
        for (;;) {
            if (left_ == 0) {
                bits_ = rng_.next();
                left_ = 4;
            }
            const std::uint32_t x = static_cast<std::uint32_t>(bits_ & 0xFFFF);
            bits_ >>= 16;
            --left_;
            const std::uint32_t m = x * d.range;
            if ((m & 0xFFFF) >= d.threshold) return m >> 16;
        }
    }

    eng::Random rng_; // the game's own generator, inline in its header
    std::uint64_t bits_ = 0;
    int left_ = 0;
    FastEvaluator eval_;
    const machines::MachineData& data_;
    ReelFaces plain_, free_;
    BoundedDraw bigWinDraw_;
    std::int64_t stake_ = 0;
    std::int64_t maxLinePay_ = 0;
    // Hits of the plain draw: symbol bits that end the fast path when seen on
    // every hit reel (scatter and bonus), and the fire down reel 1.
    std::uint32_t hitMask_ = 0;
    VisibleGrid cells_{};

    int hitReels_ = 0;
    std::uint32_t hitReelBits_ = 0;  // bit 3r for each hit reel r
    bool vectorDraw_ = false;
    int fire_ = 0;
    // Symbol bits of the line pays' quick test: the symbols that pay a run
    // of 2 or more, and the wild.
    std::uint32_t payingMask_ = 0, wildBit_ = 0;
};

} // namespace sim
