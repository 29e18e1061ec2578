/*
 * Plays a score into a buffer of mono samples. The notes, given in beats, become a time-ordered
 * list of presses and releases at sample positions, and the synthesiser is run up to each event
 * before that event is sent. Its two output channels are then averaged and, for a loop, wrapped
 * round the loop's length. The fingerprint is the text form of the same score, which the sound
 * cache hashes to find an earlier result.
 */
#include "tools/assetgen/Render.h"

#include "tools/assetgen/Sound.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace sound {

// A field added to the score must be printed here too, or a change to it would leave the cache key
// as it was. Notes are written in stored order, so reordering them gives a different text.
std::string Score::fingerprint() const {
    std::string s;
    char line[160];
    std::snprintf(line, sizeof line, "bpm %.6f loop %.6f tail %.6f\n", bpm, loopBeats, tailSeconds);
    s += line;
    for (const Instrument& i : instruments) {
        std::snprintf(line, sizeof line, "i %d %d %d %d %d\n", i.channel, i.program, i.volume, i.reverb, i.expression);
        s += line;
    }
    for (const Note& n : notes) {
        std::snprintf(line, sizeof line, "n %.6f %.6f %d %d %d\n", n.at, n.length, n.channel, n.key, n.velocity);
        s += line;
    }
    return s;
}

namespace {

struct Event {
    long sample;
    bool on;
    int channel, key, velocity;
};

void quietLog() {
    // The synthesiser's own chatter (no audio driver, SoundFont remarks)
    // would bury the generator's messages; errors surface as exceptions.
    static std::once_flag once;
    // The log functions belong to the whole process while renders may run on several threads,
    // hence the single guarded call.
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
    });
}

} // namespace

std::vector<double> render(const Score& score, const std::string& soundFont) {
    quietLog();
    // Declared before the synthesiser so that it is destroyed after it: the synthesiser must not
    // outlive its settings.
    std::unique_ptr<fluid_settings_t, decltype(&delete_fluid_settings)> settings(new_fluid_settings(),
                                                                                 delete_fluid_settings);
    fluid_settings_setnum(settings.get(), "synth.sample-rate", SampleRate);
    fluid_settings_setint(settings.get(), "synth.cpu-cores", 1);
    fluid_settings_setint(settings.get(), "synth.chorus.active", 0);  // its stereo sweep only muddies a mono sum
    fluid_settings_setint(settings.get(), "synth.reverb.active", 1);
    fluid_settings_setnum(settings.get(), "synth.reverb.room-size", 0.45);
    fluid_settings_setnum(settings.get(), "synth.reverb.damp", 0.4);
    fluid_settings_setnum(settings.get(), "synth.reverb.level", 0.7);
    fluid_settings_setnum(settings.get(), "synth.gain", 0.3);
    fluid_settings_setint(settings.get(), "synth.polyphony", 128);
    std::unique_ptr<fluid_synth_t, decltype(&delete_fluid_synth)> synth(new_fluid_synth(settings.get()),
                                                                         delete_fluid_synth);
    if (!synth || fluid_synth_sfload(synth.get(), soundFont.c_str(), 1) == FLUID_FAILED)
        throw std::runtime_error("cannot load the SoundFont " + soundFont);
    fluid_synth_t* s = synth.get();
    for (const Instrument& i : score.instruments) {
        if (i.channel != DrumChannel) fluid_synth_program_change(s, i.channel, i.program);
        fluid_synth_cc(s, i.channel, 7, i.volume);
        fluid_synth_cc(s, i.channel, 10, 64);
        fluid_synth_cc(s, i.channel, 11, i.expression);
        fluid_synth_cc(s, i.channel, 91, i.reverb);
        fluid_synth_cc(s, i.channel, 93, 0);
    }

    const double samplesPerBeat = score.secondsPerBeat() * SampleRate;
    std::vector<Event> events;
    double lastEnd = 0;
    for (const Note& n : score.notes) {
        const long on = std::lround(n.at * samplesPerBeat);
        // A release falls at least one sample after its press, even at length 0. At 120 bpm a beat
        // is 22050 samples, so such a note at beat 1 goes on at 22050 and off at 22051.
        const long off = std::max(on + 1, std::lround((n.at + n.length) * samplesPerBeat));
        // Velocity stays at 1 or more because MIDI reads a press of velocity 0 as a release.
        events.push_back({on, true, n.channel, n.key, std::clamp(n.velocity, 1, 127)});
        events.push_back({off, false, n.channel, n.key, 0});
        lastEnd = std::max(lastEnd, n.at + n.length);
    }
    // Releases first at a shared instant, so a repeated key sounds again.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.sample != b.sample ? a.sample < b.sample : (!a.on && b.on);
    });
    const long loopLength = std::lround(score.loopBeats * samplesPerBeat);
    // Room for the last note or the whole loop, whichever ends later, plus the tail: 16 beats at
    // 120 bpm and 1.5 s give 352800 + 66150 = 418950 samples.
    const long total = std::lround(std::max(lastEnd * samplesPerBeat, static_cast<double>(loopLength)) +
                                   score.tailSeconds * SampleRate);
    std::vector<float> left(total), right(total);
    long done = 0;
    auto writeTo = [&](long until) {
        while (done < until) {
            const int count = static_cast<int>(std::min<long>(until - done, 4096));
            fluid_synth_write_float(s, count, left.data() + done, 0, 1, right.data() + done, 0, 1);
            done += count;
        }
    };
    for (const Event& e : events) {
        // Capped at the buffer's end, so an event beyond it cannot make the synthesiser write
        // outside the two vectors.
        writeTo(std::min(e.sample, total));
        if (e.on) fluid_synth_noteon(s, e.channel, e.key, e.velocity);
        else fluid_synth_noteoff(s, e.channel, e.key);
    }
    writeTo(total);

    // For a loop of 352800 samples, sample 352800 is added to index 0; the modulo also wraps a
    // tail longer than the loop several times.
    std::vector<double> mono(loopLength > 0 ? loopLength : total, 0.0);
    for (long i = 0; i < total; ++i) {
        const double v = 0.5 * (static_cast<double>(left[i]) + right[i]);
        // What rings past a loop's end sounds again over its start.
        mono[loopLength > 0 ? i % loopLength : i] += v;
    }
    return mono;
}

} // namespace sound
