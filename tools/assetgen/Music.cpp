// The game's music: the lobby's lounge theme and, for every machine, a board
// loop and a free-spin loop in its own style. Each is a loop of whole bars;
// the melodies are written out, the accompaniment follows the chords.
#include "tools/assetgen/Music.h"

#include "tools/assetgen/Compose.h"

namespace sound {

using namespace compose;

namespace {

// Channels of the pieces.
constexpr int Lead = 0, Comp = 1, Bass = 2, Inner = 3, Colour = 4, Extra = 5;

// The loop length comes from the harmony, so the melodies and bar patterns of a piece have to fill
// that many beats: 16 chords of 4 beats give 64.
Score start(double bpm, const Harmony& h, std::initializer_list<Instrument> instruments) {
    Score s;
    s.bpm = bpm;
    s.loopBeats = h.beats();
    s.tailSeconds = 3.0;
    s.instruments = instruments;
    return s;
}

// ---- Lobby: a lounge tune in B flat, triplet swing at 100 per minute ------------

const char* const LobbyMelody =
    "3:2 5:2 7:3 6:1  5:4 r:2 3:1 5:1  4:2 6:2 8:3 7:1  7:3 6:1 5:4 "
    "3:2 5:2 7:2 9:2  8:4 7:2 5:2  6:2 4:2 2:2 4:2  5:6 r:2 "
    "10:3 8:1 6:4  5:2 6:2 8:2 10:2  9:3 7:1 5:4  5:2 3:2 5:2 8:2 "
    "7:3 6:1 4:2 2:2  3:2 4:2 5:2 7:2  8:6 r:2  r:4 7:2 9:2";

} // namespace

Score lobbyTheme() {
    // One chord lasts one bar: 16 chords of 4 beats make 64 beats, 38.4 seconds at 100 per minute.
    // The closing 5:7 is a dominant that pulls back to the 1:7 at the start of the loop.
    const Harmony h({58, Mode::Major}, 4,
                    {"1:7", "6:7", "2:7", "5:7", "1:7", "6:7", "2:7", "5:7", "4:7", "4:7", "3:7", "6:7", "2:7",
                     "5:7", "1:7", "5:7"});
    Score s = start(100, h,
                    {{Lead, gm::Vibraphone, 100, 50}, {Comp, gm::ElectricPiano, 82, 45},
                     {Bass, gm::AcousticBass, 100, 20}, {Inner, gm::SlowStrings, 88, 60},
                     {DrumChannel, 0, 118, 35}});
    Writer w{s, h, 11};
    // A melody token is a scale degree and a length, and 0.5 is the value of one length unit in
    // beats. "3:2 5:2 7:3 6:1" adds up to 8 units, so 4 beats or one bar; the whole text has 128
    // units for the 16 bars.
    w.melody(Lead, 0, 0.5, LobbyMelody, 1, 84);
    // The piano answers on the swung off-beats; the bass walks.
    w.chords(Comp, 1.0 / 3, "X-----..x-..", 62, 60, 0, -1, 4);
    w.bass(Bass, 1, "RTFA", 2, 88);
    w.pad(Inner, 60, 50, 8, 16);
    // Twelve steps of a third of a beat make a bar. Steps 0, 3, 6 and 9 are the beats; steps 5 and
    // 11 fall two thirds into beats two and four, which gives the swing.
    w.drums(drum::Ride, 1.0 / 3, "x..x.xx..x.x", 84);
    w.drums(44, 1, ".x.x", 72);  // pedal hi-hat on two and four
    w.drums(drum::SideStick, 1.0 / 3, "......x.....", 52);
    return s;
}

// ---- Tavik: calypso in F, steel drums, marimba and shakers ------------------------

namespace {

// The board loop and the free-spin loop both play this text. Its lengths are eighths, 8 to a bar,
// and must sum to 128 to fit the 16 chords of tavikHarmony().
const char* const TavikMelody =
    "5:1 5:1 6:1 5:2 3:1 1:2  4:2 6:2 8:3 r:1  7:1 7:1 8:1 7:2 5:1 2:2  3:3 1:1 1:4 "
    "5:1 5:1 6:1 5:2 3:1 5:2  6:2 8:2 6:2 4:2  5:2 7:2 9:3 r:1  8:1 7:1 6:1 5:1 4:1 3:1 2:2 "
    "4:1 6:1 8:2 8:1 6:1 8:2  10:3 8:1 6:4  5:2 3:2 5:2 8:2  6:3 5:1 3:4 "
    "2:1 4:1 6:2 5:1 4:1 2:2  7:1 5:1 7:2 9:2 7:2  8:4 r:2 5:1 6:1  7:2 9:2 7:2 5:2";

// The tonic is a MIDI note number: 65 gives F for the board and 67 gives G for the free spins, a
// whole tone higher. The melody is written in scale degrees, so it needs no second version for the
// other key.
Harmony tavikHarmony(int tonic) {
    return Harmony({tonic, Mode::Major}, 4,
                   {"1", "4", "5:7", "1", "1", "4", "5", "5:7", "4", "4", "1", "6", "2", "5:7", "1", "5:7"});
}

// Patterns here are 16 steps of a quarter beat, one 4-beat bar. The busy layers are added on top
// and leave the basic groove as it is.
void tavikPercussion(Writer& w, bool busy) {
    w.drums(drum::Shaker, 0.25, "X.x.x.xoX.x.x.xo", 62);
    w.drums(drum::Claves, 0.25, "x..x..x...x.x...", 70);
    w.drums(drum::MuteConga, 0.25, "....x.......x.x.", 66);
    w.drums(drum::OpenConga, 0.25, "......x.x.....x.", 70);
    w.drums(drum::LowConga, 0.25, "x..............x", 72);
    w.drums(drum::Kick, 0.25, "x.......x.......", 70);
    if (busy) {
        w.drums(drum::HighTimbale, 0.25, "..x...x...x..x.x", 58);
        w.drums(drum::Cowbell, 0.25, "x...x...x...x...", 46);
        w.drums(drum::Cabasa, 0.25, ".x.x.x.x.x.x.x.x", 50);
        // The last two arguments are a bar range counted from zero with the end excluded, so this
        // fill sounds in bar 7 and the next one in bar 15, the last bars of the two halves.
        w.drums(drum::LowTimbale, 0.25, "x.xx.x.xx.xxx.xx", 70, 7, 8);
        w.drums(drum::LowTimbale, 0.25, "x.xx.x.xx.xxx.xx", 70, 15, 16);
        w.drums(drum::Crash, 0.25, "x...............", 70, 0, 1);
    }
}

} // namespace

Score tavikBoard() {
    const Harmony h = tavikHarmony(65);
    Score s = start(112, h,
                    {{Lead, gm::SteelDrums, 108, 45}, {Comp, gm::Marimba, 100, 35}, {Bass, gm::FingerBass, 68, 15},
                     {Inner, gm::SteelDrums, 90, 45}, {DrumChannel, 0, 92, 30}});
    Writer w{s, h, 21};
    w.melody(Lead, 0, 0.5, TavikMelody, 0, 90);
    w.chords(Comp, 0.25, "..x-..x-..x-..x-", 62, 68);
    w.arpeggio(Inner, 0.25, "x.x.x.x.x.x.x.x.", 69, 52, 8, 16);
    w.bass(Bass, 0.25, "R-----R-F-----F-", 2, 94);
    tavikPercussion(w, false);
    return s;
}

Score tavikFreeSpins() {
    const Harmony h = tavikHarmony(67);
    // At 128 per minute the 64 beats last exactly 30 seconds, the lower end of the range given in
    // Music.h, so a faster tempo would need more bars.
    Score s = start(128, h,
                    {{Lead, gm::SteelDrums, 112, 45}, {Comp, gm::Marimba, 96, 35}, {Bass, gm::FingerBass, 72, 15},
                     {Inner, gm::SteelDrums, 88, 45}, {Colour, gm::Xylophone, 104, 40}, {DrumChannel, 0, 100, 30}});
    Writer w{s, h, 23};
    w.melody(Lead, 0, 0.5, TavikMelody, 0, 96);
    // A second pan a third below in the second half.
    w.melody(Inner, 0, 0.5, TavikMelody, -1, 64);
    w.arpeggio(Comp, 0.25, "xxxxxxxxxxxxxxxx", 62, 62);
    w.arpeggio(Colour, 0.25, "..x...x...x...x.", 79, 72);
    w.bass(Bass, 0.25, "R--RR-F-R--RF-O-", 2, 98);
    tavikPercussion(w, true);
    return s;
}

// ---- Rumel: fire in D minor, taiko, low brass and a string ostinato --------------

namespace {

// The raised 7# occurs in bars 7, 13 and 15 counted from zero, which are the bars over a 5M chord.
// In D minor it is C sharp, the third of A major, so melody and chord have to be changed together.
const char* const RumelMelody =
    "1:3 2:1 3:2 5:2  4:3 3:1 2:4  3:2 4:2 6:4  5:3 4:1 3:2 2:2 "
    "1:3 2:1 3:2 5:2  8:3 7:1 5:4  4:2 6:2 8:2 6:2  5:4 7#:2 5:2 "
    "6:3 5:1 4:2 3:2  7:3 6:1 5:4  8:4 5:2 3:2  1:6 r:2 "
    "4:2 5:2 6:2 8:2  9:3 8:1 7#:4  8:6 r:2  5:2 r:2 5:1 6:1 7#:2";

Harmony rumelHarmony() {
    return Harmony({62, Mode::Minor}, 4,
                   {"1", "1", "6", "7", "1", "1", "4", "5M", "6", "7", "1", "1", "4", "5M", "1", "5M"});
}

} // namespace

Score rumelBoard() {
    const Harmony h = rumelHarmony();
    Score s = start(96, h,
                    {{Lead, gm::FrenchHorn, 104, 55}, {Comp, gm::Trombone, 96, 50}, {Bass, gm::Tuba, 96, 35},
                     {Inner, gm::Strings, 120, 40}, {Colour, gm::Taiko, 112, 45}, {Extra, gm::Timpani, 90, 50},
                     {DrumChannel, 0, 80, 45}});
    Writer w{s, h, 31};
    w.melody(Lead, 0, 0.5, RumelMelody, -1, 86, 0.97);
    w.pad(Comp, 52, 64, 0, -1, 3);
    w.bass(Bass, 1, "R--F", 1, 84);
    // The ostinato: eighths on the chord's root and fifth, low strings.
    w.bass(Inner, 0.5, "RRFRRRFO", 3, 92);
    w.drums(drum::LowFloorTom, 0.25, "X.....x...x.....", 80);
    w.drums(drum::AcousticBassDrum, 0.25, "x.......x.....x.", 84);
    w.drums(drum::Crash, 1, "x...", 64, 0, 1);
    w.drums(drum::Crash, 1, "x...", 60, 8, 9);
    // Taiko and timpani are melodic programs on their own channels.
    for (int bar = 0; bar < h.barCount(); ++bar) {
        // Four matches the beats per bar given to rumelHarmony(); bar 5 starts at beat 20.
        const double b = bar * 4.0;
        // A length of 0.5 just fills the shortest gap, from 1.5 to 2.0, so the strokes on pitch 48
        // do not overlap.
        for (double at : {0.0, 1.5, 2.0, 3.0}) s.add(Colour, b + at, 0.5, 48, w.vary(at == 0 ? 110 : 84));
        // Bars 3, 7, 11 and 15 end in a roll of four sixteenths on pitch 52, on top of the regular
        // stroke at 3.0.
        if (bar % 4 == 3)
            for (double at : {3.0, 3.25, 3.5, 3.75}) s.add(Colour, b + at, 0.25, 52, w.vary(92));
        if (bar % 2 == 0) s.add(Extra, b, 1.5, 38 + h.at(b).root(h.key) % 12, w.vary(88));
    }
    return s;
}

Score rumelFreeSpins() {
    const Harmony h = rumelHarmony();
    Score s = start(120, h,
                    {{Lead, gm::Trumpet, 100, 50}, {Comp, gm::Brass, 84, 50}, {Bass, gm::Tuba, 100, 35},
                     {Inner, gm::Strings, 122, 40}, {Colour, gm::Taiko, 100, 45}, {Extra, gm::FrenchHorn, 84, 55},
                     {DrumChannel, 0, 90, 40}});
    Writer w{s, h, 33};
    w.melody(Lead, 0, 0.5, RumelMelody, 0, 90, 0.9);
    w.melody(Extra, 0, 0.5, RumelMelody, -1, 70, 0.95);
    w.chords(Comp, 0.25, "X-..x-..X-..x.x.", 57, 66);
    w.bass(Bass, 0.5, "R.R.F.R.", 1, 88);
    w.bass(Inner, 0.25, "RRFRRRFRRRFRRFOF", 3, 90);
    w.drums(drum::LowFloorTom, 0.25, "X..x..x.X..x.xx.", 84);
    w.drums(drum::AcousticBassDrum, 0.25, "x.......x.x.....", 90);
    w.drums(drum::Snare, 0.25, "....x.......x...", 64);
    w.drums(drum::Crash, 1, "x...", 66, 0, 1);
    w.drums(drum::Crash, 1, "x...", 62, 8, 9);
    for (int bar = 0; bar < h.barCount(); ++bar) {
        const double b = bar * 4.0;
        // The closest strokes are half a beat apart, also from 3.5 into the next bar, so a length
        // of 0.4 leaves a short gap before the same pitch sounds again.
        for (double at : {0.0, 0.75, 1.5, 2.0, 3.0, 3.5}) s.add(Colour, b + at, 0.4, 48, w.vary(at == 0 ? 114 : 88));
    }
    return s;
}

// ---- Olvex: a fairy-tale waltz in E flat, celesta, harp and strings --------------

namespace {

// Six eighths make one 3-beat bar. The text has three strains of 8 bars, matching the 24 chords of
// olvexHarmony(). olvexBoard() repeats the second strain as a literal from beat 24, which is bar
// 8, so an edit to that strain has to be made there too.
const char* const OlvexMelody =
    "5:2 3:2 5:2  8:4 7:1 6:1  6:2 4:2 6:2  8:4 r:2  10:2 8:2 6:2  7:2 6:2 5:2  4:2 6:2 9:2  9:3 8:1 7:2 "
    "5:2 3:2 5:2  8:2 10:2 12:2  13:4 11:2  11:2 10:2 8:2  6:2 8:2 10:2  9:4 7:2  8:6  r:4 5:1 6:1 "
    "6:2 8:2 11:2  9:2 7:2 5:2  7:2 5:2 3:2  6:3 5:1 3:2  4:2 6:2 9:2  7:4 5:2  8:4 r:2  5:2 7:2 9:2";

Harmony olvexHarmony(int tonic) {
    return Harmony({tonic, Mode::Major}, 3,
                   {"1", "1", "4", "4", "6", "6", "2", "5", "1", "1", "4", "4", "6", "5", "1", "1",
                    "4", "5", "3", "6", "2", "5", "1", "5"});
}

} // namespace

Score olvexBoard() {
    const Harmony h = olvexHarmony(63);
    Score s = start(108, h,
                    {{Lead, gm::Celesta, 112, 60}, {Comp, gm::Harp, 92, 55}, {Bass, gm::Pizzicato, 96, 45},
                     {Inner, gm::SlowStrings, 96, 65}, {Colour, gm::Pizzicato, 86, 45},
                     {Extra, gm::Glockenspiel, 96, 65}, {DrumChannel, 0, 112, 60}});
    Writer w{s, h, 41};
    w.melody(Lead, 0, 0.5, OlvexMelody, 1, 88);
    // The glockenspiel doubles the second strain.
    w.melody(Extra, 24, 0.5, "5:2 3:2 5:2  8:2 10:2 12:2  13:4 11:2  11:2 10:2 8:2  6:2 8:2 10:2  9:4 7:2  8:6  r:4 5:1 6:1", 1, 64);
    w.arpeggio(Comp, 0.5, "xxxxxx", 51, 62);
    w.bass(Bass, 1, "R..", 2, 84);
    w.chords(Colour, 1, ".xx", 60, 52);
    w.pad(Inner, 62, 48);
    w.drums(drum::Triangle, 3, "x", 88);
    return s;
}

Score olvexFreeSpins() {
    const Harmony h = olvexHarmony(65);
    Score s = start(144, h,
                    {{Lead, gm::Celesta, 116, 60}, {Comp, gm::Harp, 96, 55}, {Bass, gm::Pizzicato, 100, 45},
                     {Inner, gm::TremoloStrings, 86, 60}, {Colour, gm::Glockenspiel, 92, 60},
                     {Extra, gm::Flute, 76, 60}, {DrumChannel, 0, 112, 55}});
    Writer w{s, h, 43};
    w.melody(Lead, 0, 0.5, OlvexMelody, 1, 92);
    w.melody(Colour, 0, 0.5, OlvexMelody, 2, 72);
    w.melody(Extra, 0, 0.5, OlvexMelody, 0, 56, 0.98);
    w.arpeggio(Comp, 0.25, "xxxxxxxxxxxx", 53, 60);
    w.bass(Bass, 1, "RFF", 2, 86);
    w.pad(Inner, 62, 46);
    w.drums(drum::Triangle, 1, "Xxx", 70);
    w.drums(drum::Tambourine, 1, ".x.", 56);
    return s;
}

// ---- Skorra: a pirates' jig in A minor, fiddle, accordion and concertina ----------

namespace {

// Lengths are eighths, six to a bar, and sum to 144 for 24 bars. 7# stands only in bars over a 5M
// chord, where it is G sharp, the third of E major. skorraBoard() copies the last eight bars and
// skorraFreeSpins() the first eight, so edits have to be carried over.
const char* const SkorraMelody =
    "1:1 2:1 3:1 5:2 3:1  5:1 3:1 1:1 5:3  4:1 5:1 7:1 9:2 7:1  9:1 7:1 4:1 7:3 "
    "6:1 8:1 10:1 8:2 6:1  10:1 8:1 6:1 8:3  5:1 7#:1 9:1 7#:2 5:1  9:2 7#:1 5:3 "
    "8:1 9:1 10:1 12:2 10:1  12:1 10:1 8:1 5:3  7:1 9:1 11:1 9:2 7:1  11:1 9:1 7:1 4:3 "
    "6:1 8:1 10:1 13:2 10:1  9:1 7#:1 5:1 7#:3  8:3 5:1 3:1 1:1  1:3 r:1 5:1 7:1 "
    "4:1 6:1 8:1 11:2 8:1  10:1 8:1 6:1 4:3  3:1 5:1 8:1 10:2 8:1  12:1 10:1 8:1 5:3 "
    "6:2 8:1 10:2 8:1  7:2 9:1 11:2 9:1  7#:1 9:1 12:1 9:1 7#:1 5:1  1:4 r:2";

// The array behind this list lives as long as the list itself, here the whole program. An
// initializer_list cannot be appended to, so skorraFreeSpins() spells out the same 24 chords
// before its 8 extra ones; keep the two in step.
const std::initializer_list<std::string_view> SkorraChords = {
    "1", "1", "7", "7", "6", "6", "5M", "5M", "1", "1", "7", "7", "6", "5M", "1", "1",
    "4", "4", "1", "1", "6", "7", "5M", "1"};

} // namespace

Score skorraBoard() {
    // Counted in eighths: six to the bar.
    const Harmony h({57, Mode::Minor}, 6, SkorraChords);
    // The beat is an eighth here, so 270 per minute means 90 dotted quarters. 24 bars of 6 make
    // 144 beats, 32 seconds.
    Score s = start(270, h,
                    {{Lead, gm::Fiddle, 100, 40}, {Comp, gm::Accordion, 96, 35}, {Bass, gm::AcousticBass, 96, 20},
                     {Inner, gm::Bandoneon, 92, 40}, {DrumChannel, 0, 82, 30}});
    Writer w{s, h, 51};
    w.melody(Lead, 0, 1, SkorraMelody, 0, 88, 0.85);
    w.chords(Comp, 1, "x..x..", 60, 64);
    // The concertina joins for the last third, a sixth below the fiddle.
    w.melody(Inner, 16 * 6, 1, "4:1 6:1 8:1 11:2 8:1  10:1 8:1 6:1 4:3  3:1 5:1 8:1 10:2 8:1  12:1 10:1 8:1 5:3 "
                               "6:2 8:1 10:2 8:1  7:2 9:1 11:2 9:1  7#:1 9:1 12:1 9:1 7#:1 5:1  1:4 r:2",
             -1, 62);
    w.bass(Bass, 1, "R..F..", 2, 90);
    w.drums(drum::LowFloorTom, 1, "X.xx.x", 70);
    w.drums(drum::Tambourine, 1, "...x..", 60);
    w.drums(drum::Shaker, 1, "x.xx.x", 40);
    return s;
}

Score skorraFreeSpins() {
    // The jig once through and its opening again, faster, the accordion leading.
    const Harmony h({57, Mode::Minor}, 6,
                    {"1", "1", "7", "7", "6", "6", "5M", "5M", "1", "1", "7", "7", "6", "5M", "1", "1",
                     "4", "4", "1", "1", "6", "7", "5M", "1", "1", "1", "7", "7", "6", "6", "5M", "5M"});
    // The 24-bar jig alone would last 28.8 seconds at 300 eighths per minute. With eight bars of
    // reprise it has 192 eighths and lasts 38.4 seconds, within the range given in Music.h.
    Score s = start(300, h,
                    {{Lead, gm::Accordion, 96, 35}, {Comp, gm::Bandoneon, 92, 35}, {Bass, gm::Tuba, 90, 20},
                     {Inner, gm::Fiddle, 86, 40}, {DrumChannel, 0, 90, 30}});
    Writer w{s, h, 53};
    w.melody(Lead, 0, 1, SkorraMelody, 0, 90, 0.85);
    // Bar 24 starts at 24 * 6 = 144, right where the first pass ends. Only the lead plays the
    // reprise; the fiddle has a single pass and rests for these eight bars.
    w.melody(Lead, 24 * 6, 1,
             "1:1 2:1 3:1 5:2 3:1  5:1 3:1 1:1 5:3  4:1 5:1 7:1 9:2 7:1  9:1 7:1 4:1 7:3 "
             "6:1 8:1 10:1 8:2 6:1  10:1 8:1 6:1 8:3  5:1 7#:1 9:1 7#:2 5:1  9:2 7#:1 5:3",
             0, 90, 0.85);
    w.melody(Inner, 0, 1, SkorraMelody, 1, 64, 0.8);
    w.chords(Comp, 1, "x.xx.x", 60, 58);
    w.bass(Bass, 1, "R..F..", 1, 92);
    w.drums(drum::LowFloorTom, 1, "X.xX.x", 76);
    w.drums(drum::Tambourine, 1, "x.xx.x", 56);
    w.drums(drum::Crash, 1, "x.....", 60, 0, 1);
    w.drums(drum::Crash, 1, "x.....", 56, 24, 25);
    return s;
}

} // namespace sound
