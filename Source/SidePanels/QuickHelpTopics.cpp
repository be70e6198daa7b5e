/*
 * Looks up quick help in three constant tables. A topic number selects a control's text and its
 * group; the group then selects the section's ABOUT text and its share. Topic 59, for example,
 * gives the DELAY TIME text and group 16, which gives ABOUT DELAY and 0.66. Both numberings start
 * at 1, with slot 0 as a filler, so the numbers index the tables directly. Numbers out of range
 * never reach a table: they give null, an empty caption, group 0 or the share 0.66. Nothing here
 * changes at run time, so the functions can be called in any order.
 */
#include "QuickHelpTopics.h"

namespace brevina::quickhelp
{
// controlText does not hand out this sentence: topic 0 gives null there, so a caller without a
// topic has to use this constant itself. It ends in a newline, which none of the topic texts do,
// so code that joins texts has to allow for the difference. The second const makes the pointer
// itself constant. A constant at namespace scope is local to its source file unless an earlier
// declaration says extern, so other files can link to it only while such a declaration is visible
// here.
const char* const placeholder = "Please click on a control for quick help.\n";

namespace
{
// Pairs a help text with its section, so that the section follows from the topic number alone and
// a caller need not pass both. The number itself is not stored: it is the entry's position in the
// table. Topics of one group stand together and the groups rise, so group 2 holds topics 2 to 4,
// group 3 holds 5 to 13, group 5 holds 17 to 20 and group 20 only 84. The lookups rely on the
// position alone, not on this grouping.
struct Topic
{
    // Index into abouts and shares: 1 to 20 for a real topic, 0 in the filler entry. A wrong
    // number still compiles and would pair the control with another section's text. The group also
    // tells apart topics with the same heading: the three CUTOFF topics 21, 24 and 27 differ by
    // groups 6, 7 and 8. Texts in groups 1 to 15 name neither Synth 1 nor Synth 2, so one topic
    // can serve both layers, while SUMMING needs pairs such as 71 and 72.
    int group;
    // A heading, a blank line, then the body. caption cuts at the first newline, so a heading has
    // to stay on one line. Characters outside ASCII are written as UTF-8 bytes, so whoever
    // displays the text must decode it as UTF-8. In METER TYPES the literal is split before the
    // digit 1 because a hex escape takes in every hex digit that follows and would swallow it.
    // Texts also mention other controls by heading, as NOISE COLOR does with NOISE LEVEL, so
    // renaming a heading means changing those mentions too.
    const char* text;
};

// Index = topic number; entry 0 is the placeholder's slot.
const Topic topics[] = {
    { 0, nullptr },
    // ---- 1 NOISE
    { 1, "NOISE COLOR\n\n"
         "Sets the spectrum of the noise generator. Fully left the noise is red: dark and rumbling. Turning right it becomes pink, "
         "white (all frequencies equally loud), blue and finally purple, which is thin and hissy.\n\n"
         "How loud the noise is in the layer is set by NOISE LEVEL in the mixer." },
    // ---- 2 VOICING
    { 2, "LEGATO MODE\n\nSwitches how Brevina responds to legato playing (playing a new note before releasing the key of the old "
         "note).\n\nRE-TRIG: Retriggers the envelope generators when a new note is played in legato style\n\nLEGATO: Updates the "
         "oscillators to the new note when a new note is played in legato style, but does not retrigger the envelope generators\n\n"
         "ADD: Uses the current envelope value as the baseline for retriggering." },
    { 2, "DUAL OSC SPREAD\n\n"
         "Detunes the two oscillators of the dual oscillator away from each other, one up and one down, from 0 (both exactly in "
         "tune) to 10.\n\n"
         "Small amounts give a slow beating that thickens the bass; larger amounts give a wide, chorused unison that is most "
         "detuned when fully clockwise." },
    { 2, "ACCENT\n\n"
         "Turns accents on or off for the layer. While on, notes played hard (high velocity) are accented: they hit harder and "
         "brighter than softly played ones, as on classic acid bass lines.\n\n"
         "The accent is also a modulation source of the layer (Accent in the Controllers groups), so it can drive any "
         "modulatable knob." },
    // ---- 3 DUAL OSCILLATOR
    { 3, "FREQUENCY\n\n"
         "Tunes both oscillators of the dual oscillator together, up to 7 semitones up or down. The value shows the offset in "
         "semitones; the centre is in tune with the keys played.\n\n"
         "The sub oscillator keeps its own pitch, so this knob also sets the interval between the dual oscillator and the sub." },
    { 3, "OSC 2 DETUNE\n\n"
         "Tunes oscillator 2 against oscillator 1, up to 7 semitones up or down. A few hundredths of a semitone give a gentle "
         "beating; whole semitones give intervals, for example 7 for a fifth above.\n\n"
         "With HARD SYNC on, detuning oscillator 2 changes its timbre instead of its pitch." },
    { 3, "GLIDE\n\n"
         "Sets the portamento time, from 0 (no glide) to 10 (a long slide). With glide, the pitch slides from the previous note "
         "to the new one instead of jumping.\n\n"
         "Together with LEGATO MODE set to LEGATO, overlapping notes slide without restarting the envelopes: the classic way to "
         "play sliding bass lines." },
    { 3, "OSC 2 OCTAVE\n\n"
         "Shifts oscillator 2 by whole octaves against oscillator 1.\n\n"
         "+2: two octaves up.\n\n"
         "+1: one octave up.\n\n"
         "0: the same octave as oscillator 1.\n\n"
         "OSC 2 DETUNE works on top of the octave chosen here." },
    { 3, "HARD SYNC\n\n"
         "When on, the cycle of the synced oscillator restarts every time the other oscillator starts a new cycle, so both run "
         "locked to one pitch.\n\n"
         "Detuning oscillator 2 or modulating its pitch then sweeps the overtones instead of the pitch: the bright, tearing sync "
         "sound. Off, the oscillators run freely." },
    { 3, "KEY RESET\n\n"
         "When on, the oscillators restart their waveform at a fixed phase with every new note, so every note starts with the "
         "same click and punch. This gives tight, consistent bass attacks.\n\n"
         "When off, the oscillators run freely and each note starts wherever the waveform happens to be. OSC 2 PHASE sets the "
         "start of oscillator 2." },
    { 3, "OSC 2 PHASE\n\n"
         "Sets where oscillator 2 starts its cycle against oscillator 1, from 0 to 360 degrees. It is heard when the oscillators "
         "restart with KEY RESET or HARD SYNC.\n\n"
         "With both oscillators on the same pitch and waveshape, 180 degrees cancels parts of the sound for a hollow tone, while "
         "0 degrees adds them up for the strongest tone." },
    { 3, "WAVESHAPE\n\n"
         "Selects the waveform of both oscillators of the dual oscillator:\n\n"
         "SINE: pure and round, only the fundamental.\n"
         "TRIANGLE: soft, a few odd harmonics.\n"
         "SHARKTOOTH: between triangle and sawtooth.\n"
         "SAWTOOTH: bright and buzzy, all harmonics.\n"
         "SQUARE: hollow; its width is set by DUTY CYCLE." },
    { 3, "DUTY CYCLE\n\n"
         "Sets the pulse width of the square wave, from 1 % to 99 %. At 50 % the wave is a true square with a hollow sound; "
         "towards either end the pulse becomes narrow, thin and nasal.\n\n"
         "Modulating the duty cycle with a slow LFO gives the moving sound of pulse-width modulation." },
    // ---- 4 SUB OSC
    { 4, "PHASE\n\n"
         "Sets where the sub oscillator starts its cycle against the dual oscillator, from 0 to 360 degrees, when the "
         "oscillators restart on a new note.\n\n"
         "Because the sub and the dual oscillator overlap in the low end, the phase decides whether their lows add up to a "
         "strong punch or partly cancel. Try a few settings while playing low notes." },
    { 4, "WAVESHAPE\n\n"
         "Selects the waveform of the sub oscillator:\n\n"
         "SINE: a clean, deep sub that only adds weight.\n\n"
         "SAWTOOTH: a sub with harmonics that can be heard on small speakers too.\n\n"
         "SQUARE: a hollow, heavy sub, the classic choice for driving bass." },
    { 4, "FREQ OFFSET\n\n"
         "Sets the pitch of the sub oscillator against the notes played:\n\n"
         "-1: one octave below.\n\n"
         "-1 LINKED: one octave below, following the tuning of the dual oscillator.\n\n"
         "-2: two octaves below, for the deepest sub bass." },
    // ---- 5 MIXER
    { 5, "OSC 1 LEVEL\n\n"
         "Sets the level of oscillator 1 in the layer's mix, from 0 (off) to 10. Turn it down to hear oscillator 2 alone." },
    { 5, "OSC 2 LEVEL\n\n"
         "Sets the level of oscillator 2 in the layer's mix, from 0 (off) to 10. With detune, balance it against OSC 1 LEVEL." },
    { 5, "NOISE LEVEL\n\n"
         "Sets the level of the noise generator in the mix, from 0 (off) to 10. Its colour is set by NOISE COLOR." },
    { 5, "SUB LEVEL\n\n"
         "Sets the level of the sub oscillator in the mix, from 0 (off) to 10. It adds weight below the dual oscillator." },
    // ---- 6 LOW PASS FILTER
    { 6, "CUTOFF\n\n"
         "Sets the cutoff frequency of the low pass filter in Hz. Frequencies above the cutoff are removed: turning left makes "
         "the sound darker and rounder, turning right opens it up.\n\n"
         "The filter envelope moves the cutoff by EG AMOUNT, and the cutoff is a favourite modulation destination for LFOs." },
    { 6, "RESONANCE\n\n"
         "Boosts the frequencies around the low pass cutoff, from 0 to 10. Medium amounts give the squelchy, vocal sound of "
         "acid bass; high amounts make the filter ring and whistle at the cutoff.\n\n"
         "Strong resonance thins out the low end, so raise SUB LEVEL or use the sub filter to keep the weight." },
    { 6, "EG AMOUNT\n\n"
         "Sets how far the filter envelope moves the low pass cutoff on each note. Positive values open the filter as the "
         "envelope rises, negative values close it; at the centre the envelope does nothing.\n\n"
         "Combine a short filter decay with a high amount for plucky, percussive bass notes." },
    // ---- 7 HIGH PASS FILTER
    { 7, "CUTOFF\n\n"
         "Sets the cutoff frequency of the high pass filter in Hz. Frequencies below the cutoff are removed: turning right thins "
         "out the low end, leaving the upper harmonics.\n\n"
         "Keep it low to leave the bass intact, or raise it to make room for the sub oscillator or another layer." },
    { 7, "RESONANCE\n\n"
         "Boosts the frequencies around the high pass cutoff. Small amounts add a nasal emphasis just above the removed lows; "
         "high amounts give a sharp, ringing peak.\n\n"
         "The peak follows the cutoff, so sweeping a resonant high pass filter gives a thin, vocal movement." },
    { 7, "EG AMOUNT\n\n"
         "Sets how far the filter envelope moves the high pass cutoff on each note. Positive values raise the cutoff as the "
         "envelope rises, thinning the attack; negative values lower it; the centre leaves it alone.\n\n"
         "This works on top of the low pass filter's own envelope amount." },
    // ---- 8 SUB FILTER
    { 8, "CUTOFF\n\n"
         "Sets the cutoff frequency of the sub filter in Hz. The sub filter shapes the sub oscillator on its own, without "
         "touching the dual oscillator.\n\n"
         "In Lowpass mode a low cutoff keeps the sub clean and deep; FILTER MODE decides which side of the cutoff is kept." },
    { 8, "RESONANCE\n\n"
         "Boosts the frequencies around the sub filter's cutoff, from 0 to 9. A little resonance gives the sub a defined tone "
         "on small speakers; more gives a booming, ringing sub.\n\n"
         "Watch the level: a resonant sub adds a lot of low energy." },
    { 8, "EG AMOUNT\n\n"
         "Sets how far the filter envelope moves the sub filter's cutoff on each note. Positive values open it as the envelope "
         "rises, negative values close it; at the centre the envelope does nothing.\n\n"
         "A little positive amount adds a soft thump to the start of every note." },
    { 8, "FILTER MODE\n\n"
         "Selects the response of the sub filter:\n\n"
         "HIPASS: keeps what lies above the cutoff.\n\n"
         "BANDPASS: keeps a band around the cutoff.\n\n"
         "LOWPASS: keeps what lies below the cutoff, the usual choice for a clean sub." },
    // ---- 9 FILTERS
    { 9, "ORDER\n\n"
         "Sets how the low pass and high pass filters are connected:\n\n"
         "SERIAL: the sound runs through the low pass filter and then the high pass filter, which together form a band pass.\n\n"
         "PARALLEL: the sound goes through both filters side by side and their outputs are mixed.\n\n"
         "HPF NOISE: the high pass filter only shapes the noise, while the oscillators go through the low pass filter." },
    { 9, "OSC CROSSOVER\n\n"
         "Sets the crossover point between the sub oscillator and the dual oscillator. Below the crossover frequency the sub "
         "carries the low end; above it the dual oscillator plays, so the two never fight over the same lows.\n\n"
         "The value shows the balance as a percentage of sub. It takes effect while the crossover is switched on with ON/OFF." },
    { 9, "ON/OFF\n\n"
         "Switches the oscillator crossover on or off. On, the sub oscillator and the dual oscillator are split at the "
         "frequency set by OSC CROSSOVER, for a tight, mono-safe low end.\n\n"
         "Off, both play over their whole range and are simply mixed." },
    // ---- 10 LFO
    { 10, "RATE\n\n"
          "Sets the speed of the LFO, from slow sweeps of several seconds to fast wobbles and buzzing vibrato. The value shows "
          "the rate in Hz.\n\n"
          "With SYNC on, the rate is a note value of the host's tempo instead, from long bars to short notes, for wobbles that "
          "lock to the beat." },
    { 10, "SYNC\n\n"
          "When on, the LFO rate follows the tempo of the host: RATE then chooses a note value, such as 1/4 or 1/8, and the LFO "
          "stays locked to the beat when the tempo changes.\n\n"
          "When off, RATE is free and set in Hz." },
    { 10, "KB RESET\n\n"
          "When on, the LFO restarts its cycle at the phase set by PHASE every time a new note is played, so every note gets "
          "the same movement, for example a wobble that always starts on the beat of the note.\n\n"
          "When off, the LFO runs freely across notes." },
    { 10, "WAVESHAPE\n\n"
          "Selects the shape of the LFO:\n\n"
          "SINE: smooth up and down.\n"
          "TRIANGLE: linear up and down.\n"
          "REV SAWTOOTH: rises slowly, drops at once.\n"
          "SAWTOOTH: jumps up, falls slowly.\n"
          "SQUARE: switches between two values." },
    { 10, "PHASE\n\n"
          "Sets the point in its cycle where the LFO starts when it is restarted by KB RESET, from 0 to 360 degrees. At 0 a sine "
          "starts at its centre going up; at 180 it starts going down.\n\n"
          "Use it to decide whether a wobble begins open or closed on every note." },
    // ---- 11 FILTER ENVELOPE
    { 11, "ATTACK\n\n"
          "Sets how long the filter envelope takes to rise to its peak after a note starts. Short times give a sharp, snappy "
          "filter opening." },
    { 11, "DECAY\n\n"
          "Sets how long the filter envelope takes to fall from its peak to the SUSTAIN level. Short decays give plucks." },
    { 11, "SUSTAIN\n\n"
          "Sets the level, from 0 to 10, at which the filter envelope stays while the key is held after its decay." },
    { 11, "RELEASE\n\n"
          "Sets how long the filter envelope takes to fall back to zero after the key is released." },
    // ---- 12 AMP ENVELOPE
    { 12, "ATTACK\n\n"
          "Sets how long the volume of a note takes to rise to full level after the key is pressed. Keep it short for punchy "
          "bass; longer attacks fade notes in for swelling pads and drones." },
    { 12, "DECAY\n\n"
          "Sets how long the volume takes to fall from its peak to the SUSTAIN level while the key is held. With a low sustain, "
          "a short decay gives short, plucked notes." },
    { 12, "SUSTAIN\n\n"
          "Sets the volume, from 0 to 10, at which a held note stays after the attack and decay. At 10 the note stays at full "
          "level; at 0 it dies away after the decay even while the key is held." },
    { 12, "RELEASE\n\n"
          "Sets how long a note takes to fade out after the key is released. Short releases keep bass lines tight and "
          "separated; longer ones let notes ring on." },
    // ---- 13 MOD ENVELOPE
    { 13, "DELAY\n\n"
          "Sets how long the mod envelope waits after a note starts before its attack begins. Use it to bring in vibrato or a "
          "filter sweep only after a note has sounded for a while." },
    { 13, "ATTACK\n\n"
          "Sets how long the mod envelope takes to rise to its peak once the delay has passed." },
    { 13, "HOLD\n\n"
          "Sets how long the mod envelope stays at its peak before the decay begins." },
    { 13, "DECAY\n\n"
          "Sets how long the mod envelope takes to fall from its peak to the SUSTAIN level." },
    { 13, "SUSTAIN\n\n"
          "Sets the level, from 0 to 10, at which the mod envelope stays while the key is held." },
    { 13, "RELEASE\n\n"
          "Sets how long the mod envelope takes to fall back to zero after the key is released." },
    // ---- 14 RANDOM
    { 14, "RATE\n\n"
          "Sets how often the random generator picks a new value, from slow drifts to fast, chattering changes. The value shows "
          "the rate in Hz, or a note value of the host's tempo when SYNC is on.\n\n"
          "In Noise mode the rate sets how fast the noise moves." },
    { 14, "SYNC\n\n"
          "When on, the random generator follows the tempo of the host: RATE then chooses a note value and new values arrive "
          "in time with the music.\n\n"
          "When off, RATE is free and set in Hz." },
    { 14, "SLEW\n\n"
          "When on, the random generator glides smoothly from one value to the next instead of jumping. Use it for gentle, "
          "drifting movement.\n\n"
          "When off, each new value is reached at once, giving stepped changes." },
    { 14, "MODE\n\n"
          "Selects how the random values are made:\n\n"
          "S+H: sample and hold, a new random value at every step, held until the next.\n\n"
          "NOISE: a constantly changing random signal.\n\n"
          "PERLIN: smooth, natural wandering that never repeats exactly." },
    // ---- 15 SATURATION
    { 15, "SATURATION\n\n"
          "Sets how hard the layer drives its saturation stage, from 0 (clean) to 10. More drive adds harmonics, warmth and "
          "grit and makes the bass sound louder and more present.\n\n"
          "The character of the distortion is chosen with SATURATION TYPE; with the type set to Off the drive does nothing." },
    { 15, "SATURATION TYPE\n\n"
          "Selects the character of the layer's saturation:\n\n"
          "OFF: no saturation.\n\n"
          "TUBE: warm, smooth distortion that rounds off the peaks.\n\n"
          "TAPE: soft compression and gentle warmth.\n\n"
          "DRIVE: hard, aggressive distortion for growling bass." },
    // ---- 16 DELAY
    { 16, "DELAY TIME\n\n"
          "Sets the time between the repeats of the delay, up to 1.4 seconds. Short times give a slapback doubling; longer "
          "times give distinct echoes.\n\n"
          "With SYNC on, the time is a note value of the host's tempo, so the echoes land on the beat." },
    { 16, "DELAY FEEDBACK\n\n"
          "Sets how much of the delayed sound is fed back into the delay, from 0 (a single echo) to 10 (many repeats that fade "
          "slowly). High settings build up long trails." },
    { 16, "DELAY HPF\n\n"
          "Sets the cutoff in Hz of a high pass filter on the echoes. Raising it removes the low end from the repeats, so the "
          "echoes stay clear and do not muddy the bass." },
    { 16, "DELAY MIX\n\n"
          "Sets the balance between the dry sound and the echoes. At 0 only the dry sound is heard; turning right adds more of "
          "the delay." },
    { 16, "DELAY STEREO\n\n"
          "When on, the echoes bounce between the left and the right channel (ping-pong). When off, they sit in the centre." },
    { 16, "SYNC\n\n"
          "When on, the delay time follows the tempo of the host and DELAY TIME chooses a note value. When off, it is set in "
          "seconds." },
    // ---- 17 CHORUS
    { 17, "CHORUS RATE\n\n"
          "Sets the speed at which the chorus moves its delay lines. Slow rates give a gentle shimmer, fast rates a vibrato-like "
          "warble. With SYNC on the rate is a note value of the host's tempo." },
    { 17, "CHORUS DEPTH\n\n"
          "Sets how far the chorus moves its delay lines, from 0 to 10. More depth gives a wider, more detuned sound." },
    { 17, "CHORUS HPF\n\n"
          "Sets the cutoff in Hz of a high pass filter in front of the chorus. Only the sound above it is chorused, so the low "
          "end of the bass stays solid and mono." },
    { 17, "CHORUS MIX\n\n"
          "Sets the balance between the dry sound and the chorus, from 0 (dry only) to 10." },
    { 17, "CHORUS EXPAND\n\n"
          "When on, the chorus spreads its voices wider across the stereo field for a bigger, more spacious sound." },
    { 17, "SYNC\n\n"
          "When on, the chorus rate follows the tempo of the host and CHORUS RATE chooses a note value. When off, the rate is "
          "free." },
    // ---- 18 SUMMING
    { 18, "SYNTH 1 LEVEL\n\n"
          "Sets the level of layer 1 (Synth 1) in the final mix, from 0 (silent) to 10. Balance it against SYNTH 2 LEVEL to "
          "blend the two layers." },
    { 18, "SYNTH 2 LEVEL\n\n"
          "Sets the level of layer 2 (Synth 2) in the final mix, from 0 (silent) to 10. Balance it against SYNTH 1 LEVEL to "
          "blend the two layers." },
    { 18, "SYNTH 1 PAN\n\n"
          "Places layer 1 in the stereo field, from fully left through the centre to fully right. Keep the low end in the "
          "centre for a solid bass." },
    { 18, "SYNTH 2 PAN\n\n"
          "Places layer 2 in the stereo field, from fully left through the centre to fully right. Panning the layers apart "
          "widens the sound." },
    { 18, "MUTE 1\n\n"
          "Mutes layer 1 (Synth 1) while on, so that layer 2 can be heard alone. Its settings are kept." },
    { 18, "MUTE 2\n\n"
          "Mutes layer 2 (Synth 2) while on, so that layer 1 can be heard alone. Its settings are kept." },
    { 18, "VOLUME\n\nControls the final volume output of Brevina post compressor." },
    // ---- 19 COMPRESSOR
    { 19, "ATTACK\n\n"
          "Sets how fast the compressor reacts when the level rises above the threshold. Short attacks catch every peak; longer "
          "ones let the punch of each note through before the compressor clamps down." },
    { 19, "RATIO\n\n"
          "Sets how strongly the compressor reduces the level above the threshold. Low ratios compress gently; high ratios "
          "hold the level almost flat, like a limiter." },
    { 19, "THRESHOLD\n\n"
          "Sets the level in dB, from -30 to 0, above which the compressor starts to work. Lower settings compress more of the "
          "sound." },
    { 19, "MIX\n\n"
          "Sets the balance between the uncompressed and the compressed sound. Below full, the dry sound is mixed back in for "
          "parallel compression." },
    { 19, "FET\n\n"
          "Switches the character of the compressor. On, it behaves like a fast FET compressor, punchy and aggressive; off, it "
          "compresses more smoothly and cleanly." },
    { 19, "COMPRESSOR\n\n"
          "Switches the compressor on or off. While off, the sound passes the compressor untouched and its other controls do "
          "nothing." },
    // ---- 20 METERS
    { 20, "METER TYPES\n\n\xc3\x98 (Correlation): This meter displays the phase difference between the left and right channels.\n"
          "At +1 the left and right channels are fully in phase and your sound will play back correctly when summed to mono.\n"
          "At \xe2\x80\x93" "1 the left and right channels are out of phase and you will encounter phase cancellation issued when "
          "your signal is summed to mono.\nAt 0 the left and right channels are uncorrelated indicating a very wide stereo signal "
          "where mono compatibility is questionable.\n\nL/R (dB RMS): The Left and Right meters show the RMS level of the left "
          "and right channels individually, allowing you to diagnose any imbalances in your stereo image.\n\nGR (dB Reduction): "
          "The GR meter shows the amount of gain reduction applied by the compressor in decibels (dB)." },
};
// The compiler takes the array's size from the entries, and this ties it to the number of topic
// constants. The filler counts too: 84 texts plus slot 0 make 85. Only the count is compared, not
// the order, so two swapped entries would still build and show each other's help. A new topic has
// to go in at the position of its number. One inserted before SYNTH 1 LEVEL, for instance, moves
// that text from 71 to 72 and shifts all later ones, and the constants have to move with them.
static_assert(sizeof(topics) / sizeof(topics[0]) == QH_TOPIC_COUNT);

// Section texts by group number, in the same order as the group numbers stored in topics: 1 is
// NOISE, 10 is LFO, 20 is METERS. Slot 0 is null so that a group can be used as an index without
// subtracting 1. Each text opens with its own ABOUT heading and a blank line, so it can be shown
// without a caption from elsewhere. Some state facts about the sound engine, such as three LFOs
// and two random generators per layer, and have to be kept in step with it.
const char* const abouts[] = {
    nullptr,
    "ABOUT NOISE\n\nNoise is a very useful tool in the synthesist's toolbox - allowing you to add grainy texture, crisp high end, "
    "or low and deep rumbling to a sound. Noise is great for synthesizing metallic elements of drum tones, simulating breath on "
    "a woodwind, or creating far out sound effects.",
    "ABOUT VOICING\n\nThe voicing controls decide how the layer responds to your playing: how overlapping notes are handled, how "
    "wide the two oscillators are spread and whether hard-played notes are accented.",
    "ABOUT DUAL OSCILLATOR\n\nThe dual oscillator is the main sound source of each layer: two oscillators sharing one waveshape, "
    "with their own tuning, octave, phase and sync controls. Detune and sync them to go from a clean, solid bass to thick, "
    "aggressive tones.",
    "ABOUT SUB OSC\n\nThe sub oscillator plays one or two octaves below the notes you play. It gives the bass its weight and "
    "depth, and has its own filter so that it can stay clean while the dual oscillator is shaped.",
    "ABOUT MIXER\n\nThe mixer sets how loud each sound source of the layer is before the filters: oscillator 1, oscillator 2, "
    "the noise generator and the sub oscillator.\n\nStart with one source and bring in the others to build the tone. Turning a "
    "level to 0 removes that source completely.",
    "ABOUT LOW PASS FILTER\n\nThe low pass filter removes the frequencies above its cutoff. It is the main tone control of the "
    "layer: sweep it, add resonance and let the filter envelope move it for everything from deep, round bass to squelchy acid "
    "lines.",
    "ABOUT HIGH PASS FILTER\n\nThe high pass filter removes the frequencies below its cutoff. Use it to thin out the dual "
    "oscillator, to make room for the sub oscillator or the other layer, or, with resonance, for nasal, vocal tones.",
    "ABOUT SUB FILTER\n\nThe sub filter shapes the sub oscillator on its own, with a low pass, band pass or high pass response. "
    "It keeps the sub clean and under control while the main filters shape the rest of the layer.",
    "ABOUT FILTERS\n\nThese controls decide how the filters and sources of the layer work together: the order in which the low "
    "pass and high pass filters are connected, and the crossover that splits the low end between the sub oscillator and the "
    "dual oscillator.",
    "ABOUT LFO\n\nEach layer has three LFOs (low frequency oscillators): slow, repeating signals that move other controls. Route "
    "an LFO to the filter cutoff for wobbles, to the pitch for vibrato or to a level for tremolo, through the modulation editor "
    "or the LFO's modulation button.\n\nRate, waveshape, tempo sync and restart on every note are set per LFO.",
    "ABOUT FILTER ENVELOPE\n\nThe filter envelope is an ADSR envelope generator that starts with every note and moves the cutoff "
    "of the three filters, each by its own EG AMOUNT.\n\nAttack, decay, sustain and release shape how the tone of each note "
    "opens and closes over time: a fast attack with a short decay gives plucky bass, a slow attack gives a swelling sweep. The "
    "envelope can also be routed to other destinations as a modulation source.",
    "ABOUT AMP ENVELOPE\n\nThe amp envelope is an ADSR envelope generator that shapes the volume of every note: how fast it "
    "starts, how it falls to the level held while the key is down and how long it rings after the key is released.",
    "ABOUT MOD ENVELOPE\n\nThe mod envelope is a free envelope generator with delay and hold stages (DAHDSR). It does nothing on "
    "its own: route it through the modulation editor to any modulatable knob.\n\nUse it for effects that develop over the course "
    "of a note, such as a delayed vibrato, a pitch drop at the start of a note or a slow filter sweep.",
    "ABOUT RANDOM\n\nEach layer has two random generators that make unpredictable modulation signals: stepped, noisy or smoothly "
    "wandering. Route them through the modulation editor to add life and variation to a sound.",
    "ABOUT SATURATION\n\nEach layer has its own saturation stage after its filters. It adds harmonics and weight, from warm "
    "colour to heavy distortion.",
    "ABOUT DELAY\n\nThe delay adds echoes to layer 1 (Synth 1). Set the time freely or in sync with the host, filter the repeats "
    "and spread them across the stereo field.",
    "ABOUT CHORUS\n\nThe chorus adds movement and width to layer 2 (Synth 2) by mixing in slightly delayed, modulated copies of "
    "the sound.",
    "ABOUT SUMMING\n\nThe summing section mixes the two layers into the final output: the level, stereo position and mute of "
    "each layer, and the master volume after the compressor.",
    "ABOUT COMPRESSOR\n\nThe compressor on the summed output evens out the level and adds punch and glue to both layers.",
    "ABOUT METERS\n\nBrevina contains multiple meters for visual indication of different aspects of your sound, allowing you to "
    "dial your sound in precisely.",
};
// The extra 1 is the null in slot 0: 20 texts and the filler make 21. This also catches a lost
// comma between two texts. Neighbouring string literals are joined by the compiler, so without the
// comma two sections would silently become one text, every later section would move down by one,
// and the array would be one entry short. groupCount is also the upper limit tested in aboutText,
// so the match keeps abouts[group] inside the array for every group that passes the test.
static_assert(sizeof(abouts) / sizeof(abouts[0]) == groupCount + 1);

// One fraction per group, indexed like abouts. The first row holds groups 0 to 10 and the second
// 11 to 20, so 0.36 belongs to MIXER (5), 0.333 to FILTER ENVELOPE (11) and 0.83 to METERS (20).
// Slot 0 is a filler that helpShare does not read; it holds the same 0.66 that helpShare gives for
// an unknown group. A group added to abouts needs a value at the same position here, because
// helpShare reads up to index groupCount and an insertion in the middle shifts all later values.
const float shares[] = { 0.66f, 0.72f, 0.665f, 0.69f, 0.69f, 0.36f, 0.665f, 0.665f, 0.665f, 0.72f, 0.58f,
                         0.333f, 0.665f, 0.47f, 0.635f, 0.77f, 0.66f, 0.745f, 0.56f, 0.745f, 0.83f };
} // namespace

// The range is tested before the table is touched, so a negative or too large number gives null
// instead of a read outside the array. Topic 0 is refused as well, although the slot exists. Since
// entries 1 to 84 all have a text, null means only that the number is not a topic. lastTopic must
// not exceed 84, the last index of the table. The pointer leads to a string literal that lives as
// long as the program, so callers may keep it and must not free it.
const char* controlText(int topic) { return topic >= 1 && topic <= lastTopic ? topics[topic].text : nullptr; }

// Gives the heading alone, cut from the full text so that the two cannot drift apart. Topic 1
// yields NOISE COLOR, 11 characters. The view points into the literal and stays valid for the
// whole run, but it is not zero-terminated at its end: code that takes data() as a C string would
// get the body as well, so the size has to be used. Headings are not unique, for example SYNC is
// the caption of topics 35, 54, 64 and 70, so a caption cannot stand in for a topic number.
std::string_view caption(int topic)
{
    // Going through controlText keeps the range check in one place, so both functions agree on
    // which numbers are topics. If the limits change there, the caption follows without an edit
    // here.
    const char* text = controlText(topic);
    // This test has to come before the view is built: constructing a string_view from a null
    // pointer is undefined, as it would look for a terminating zero there. An unknown topic gives
    // an empty view instead. No entry begins with a newline, so an empty caption can only mean an
    // unknown topic, and callers can test for it with empty().
    if (text == nullptr)
        return {};
    // Building the view measures the whole text up to its terminating zero, body included, on each
    // call. That is a short scan and allocates nothing, but code that needs the caption often,
    // such as in a paint routine, can keep the returned view, since the literal behind it does not
    // go away.
    const std::string_view all(text);
    // The position of the first newline equals the length of the heading. For topic 33 the text
    // starts with ON/OFF, the newline is at index 6, and substr(0, 6) returns those six
    // characters. If a text had no newline, find would return npos, and substr limits the count to
    // what is there, so the whole text would become the caption. Starting at 0 is valid even for
    // an empty text, so substr cannot throw here.
    return all.substr(0, all.find('\n'));
}

// Returns 0 for a number that is not a topic, the same value the filler entry carries. The result
// can be passed on unchecked: aboutText(0) is null and helpShare(0) is 0.66. Topic 22, the low
// pass RESONANCE, gives 6, and from there ABOUT LOW PASS FILTER and 0.665. Several topics share a
// group, so there is no way back from a group to one topic; a caller that needs both has to keep
// the topic number.
int groupOf(int topic) { return topic >= 1 && topic <= lastTopic ? topics[topic].group : 0; }

// Takes a group, not a topic. Both are plain ints, so the compiler does not notice a mix-up:
// passing topic 16, the sub oscillator's FREQ OFFSET, would return ABOUT DELAY, because 16 is also
// a valid group. The right call is aboutText(groupOf(16)), which looks up group 4 and returns
// ABOUT SUB OSC. Group 0 and anything above groupCount give null, so a caller has to test the
// result before building a string from it.
const char* aboutText(int group) { return group >= 1 && group <= groupCount ? abouts[group] : nullptr; }

// Unlike the text lookups this has no failure value: a group outside 1 to groupCount gets 0.66, so
// the result can go straight into a calculation. That also means a caller cannot tell an unknown
// group from DELAY, group 16, whose own share is 0.66 too; aboutText or groupOf answers that
// question. Values in the table run from 0.333 to 0.83, so the result is neither 0 nor 1. For
// topic 39, the filter envelope's ATTACK, groupOf gives 11 and this returns 0.333.
float helpShare(int group) { return group >= 1 && group <= groupCount ? shares[group] : 0.66f; }
} // namespace brevina::quickhelp
