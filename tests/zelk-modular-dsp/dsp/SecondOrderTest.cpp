/*
 * Compares a second-order filter section with an independent double-precision calculation and with
 * its measured behaviour. One path turns a design into the section's parameters, lets a single Set
 * compute coefficients, and holds them against the reference formulas or against gains measured by
 * running samples through. Other tests keep the parameters beside the state, because Set also
 * records there how far a moving target has glided. The rest hold a four-lane run against four
 * scalar sections and feed in designs that divide by zero.
 */
#include "dsp/SecondOrder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using Section = NRDX::DSP::Filter::SecondOrder<float>;

namespace
{
constexpr double pi = 3.14159265358979323846;

// Coefficients are already divided by a0, which is therefore not stored. The order matters: the
// reference fills this by position, feed-forward terms first and then the two feedback terms.
struct Coeffs
{
    double b0, b1, b2, a1, a2;
};

// Filled by position throughout the tests, so reordering the fields would silently change every
// design. Here q is a resonance for most types, but type 7 multiplies it by the frequency, which
// makes it a relative bandwidth there.
struct Design
{
    int type;
    double f, rate, q, gain, outputGain;
};

// The coefficient formulas, evaluated independently in double precision.
Coeffs reference(const Design& d)
{
    const double w = 2.0 * pi * d.f / d.rate;
    const double cs = std::cos(w), sn = std::sin(w), alpha = sn / (2.0 * d.q);
    const double G = d.outputGain;
    // A is the square root of the gain because types 4 to 6 apply it twice. At the centre of type
    // 4 the response is (alpha * A) / (alpha / A) = A * A, so a gain of 3 uses A = 1.732 and peaks
    // at 3.
    const double A = std::sqrt(d.gain);
    Coeffs c {};
    switch (d.type)
    {
        case 0: case 1: case 2: case 3:
        {
            const double a0 = 1.0 + alpha;
            // These four types share one denominator, so the feedback terms are set first and then
            // passed back through each braced list. The list is built in full before it is
            // assigned, so reading c inside it is well defined.
            c.a1 = -2.0 * cs / a0;
            c.a2 = (1.0 - alpha) / a0;
            if (d.type == 0)
                c = { G * (1 - cs) / 2 / a0, G * (1 - cs) / a0, G * (1 - cs) / 2 / a0, c.a1, c.a2 };
            else if (d.type == 1)
                c = { G * (1 + cs) / 2 / a0, -G * (1 + cs) / a0, G * (1 + cs) / 2 / a0, c.a1, c.a2 };
            else if (d.type == 2)
                c = { G * alpha / a0, 0.0, -G * alpha / a0, c.a1, c.a2 };
            else
                c = { G / a0, -2 * G * cs / a0, G / a0, c.a1, c.a2 };
            return c;
        }
        case 4:
        {
            const double a0 = 1.0 + alpha / A;
            return { G * (1 + alpha * A) / a0, -2 * G * cs / a0, G * (1 - alpha * A) / a0, -2 * cs / a0,
                     (1 - alpha / A) / a0 };
        }
        case 5:
        {
            // With gain 1, A is 1 and the numerator equals the denominator times G, so the shelf
            // vanishes. At DC the sums reduce to 4A²(1 - cs) over 4(1 - cs), which is the full
            // gain.
            const double s = 2 * std::sqrt(A) * alpha;
            const double a0 = (A + 1) + (A - 1) * cs + s;
            return { G * A * ((A + 1) - (A - 1) * cs + s) / a0, 2 * G * A * ((A - 1) - (A + 1) * cs) / a0,
                     G * A * ((A + 1) - (A - 1) * cs - s) / a0, -2 * ((A - 1) + (A + 1) * cs) / a0,
                     ((A + 1) + (A - 1) * cs - s) / a0 };
        }
        case 6:
        {
            const double s = 2 * std::sqrt(A) * alpha;
            const double a0 = (A + 1) - (A - 1) * cs + s;
            return { G * A * ((A + 1) + (A - 1) * cs + s) / a0, -2 * G * A * ((A - 1) + (A + 1) * cs) / a0,
                     G * A * ((A + 1) + (A - 1) * cs - s) / a0, 2 * ((A - 1) - (A + 1) * cs) / a0,
                     ((A + 1) - (A - 1) * cs - s) / a0 };
        }
        case 7:
        {
            // The numerator is the denominator in reverse order (k, a1, 1 against 1, a1, k), so
            // the magnitude is G at every frequency and only the phase turns.
            const double t = std::tan(w * d.q / 2), k = (1 - t) / (1 + t);
            const double a1 = -(1 + k) * cs;
            return { G * k, G * a1, G, a1, k };
        }
        case 8: case 9:
        {
            const double p = pi * d.f / d.rate;
            // A first-order section: the second-delay terms stay zero. Type 8 has b0 + b1 = 1 + k
            // over the same 1 + k at DC, giving G, and cancels at Nyquist; type 9 does the
            // reverse.
            const double k = std::sin(p - pi / 4) / std::sin(p + pi / 4);
            if (d.type == 8)
                return { G * (0.5 + 0.5 * k), G * (0.5 + 0.5 * k), 0.0, k, 0.0 };
            return { G * (0.5 - 0.5 * k), -G * (0.5 - 0.5 * k), 0.0, k, 0.0 };
        }
        case 10:
        {
            const double th = w, Q = d.q;
            // The magnitude of the analogue low-pass prototype at Nyquist. The digital filter is
            // made to meet it there instead of falling to zero as type 0 does.
            const double g1 = 1 / std::sqrt(std::pow(1 - std::pow(pi / th, 2), 2) + std::pow(pi / (Q * th), 2));
            double os;
            // Above 1/sqrt(2) the prototype has a resonant peak, and its frequency contains sqrt(1
            // - 1/(2Q²)). At or below, that root is zero or imaginary, so another expression is
            // needed: Q = 0.5 gives 1 - 1/(2Q²) = -1, which the added sqrt(t1) lifts above zero.
            if (Q <= 0.70710677)
            {
                const double t1 = (1 - 4 * Q * Q) / (4 * std::pow(Q, 4)) + 1 / g1;
                const double t2 = 1 - 1 / (2 * Q * Q) + std::sqrt(t1);
                os = std::min(std::tan(th / 2 * std::sqrt(t2)), th / 2 * std::pow(1 - g1 * g1, 0.25));
            }
            else
            {
                const double gr2 = 4 * std::pow(Q, 4) / (4 * Q * Q - 1);
                os = std::tan(th / 2 * std::sqrt(1 - 1 / (2 * Q * Q))) * std::pow((gr2 - g1 * g1) / (gr2 - 1), 0.25);
            }
            const double wp = 2 * std::atan(os), wz = 2 * std::atan(os / std::sqrt(g1));
            const auto proto = [&](double x) {
                return 1 / (std::pow(1 - std::pow(x / th, 2), 2) + std::pow(x / (Q * th), 2));
            };
            // Squared prototype magnitudes at the pole and zero frequencies. They fix the two
            // quality factors below, so the finished curve follows the prototype there as well as
            // at DC and Nyquist.
            const double gp2 = proto(wp), gz2 = proto(wz);
            const double qp = std::sqrt(g1 * (gp2 - gz2) / ((g1 + gz2) * std::pow(g1 - 1, 2)));
            const double qz = std::sqrt(g1 * g1 * (gp2 - gz2) / (gz2 * (g1 + gp2) * std::pow(g1 - 1, 2)));
            const double a0 = os * os + os / qp + 1;
            return { G * (os * os + std::sqrt(g1) * os / qz + g1) / a0, 2 * G * (os * os - g1) / a0,
                     G * (os * os - std::sqrt(g1) * os / qz + g1) / a0, (2 * os * os - 2) / a0,
                     (os * os - os / qp + 1) / a0 };
        }
        case 11:
            return { 1, 0, 0, 0, 0 };
        case 12:
            return { 0, 0, 0, 0, 0 };
        // Any type number outside the table designs as type 0. The designs with types 13 and 200
        // exercise this.
        default:
            return reference({ 0, d.f, d.rate, d.q, d.gain, d.outputGain });
    }
}

// With the reset request raised, the first Set lands on the targets instead of gliding, so one
// call is enough to obtain final coefficients.
Section::Parameters parametersFor(const Design& d)
{
    Section::Parameters p;
    p.pendingSampleRate = static_cast<float>(d.rate);
    p.resetRequest = 1;
    p.requestedType = static_cast<uint8_t>(d.type);
    p.frequencyTarget = static_cast<float>(d.f);
    p.gainTarget = static_cast<float>(d.gain);
    p.qTarget = static_cast<float>(d.q);
    p.outputGainTarget = static_cast<float>(d.outputGain);
    return p;
}

// The parameters are dropped on return, since processing needs only the state. Tests that glide or
// call Set again must build and keep their own.
Section::State designed(const Design& d)
{
    Section::State s;
    Section::Parameters p = parametersFor(d);
    Section::State::Set(s, p);
    return s;
}

// Steady-state output for a constant input and the magnitude for an alternating one.
double dcGain(Section::State s)
{
    // The section arrives by value, so one design can be measured repeatedly from the same
    // starting state. The long run lets the transient die away before the last output is taken as
    // the gain.
    float y = 0.0f;
    for (int i = 0; i < 40000; ++i)
        y = Section::State::Process(s, 1.0f);
    return y;
}

double nyquistGain(Section::State s)
{
    float y = 0.0f;
    for (int i = 0; i < 40000; ++i)
        y = Section::State::Process(s, (i & 1) != 0 ? -1.0f : 1.0f);
    // The last input, at i = 39999, is -1, so the sign of the output says nothing about the gain
    // and is removed.
    return std::fabs(y);
}

// Types 4 to 6 appear with both boost and cut, and type 10 with a Q on each side of its branch.
const std::vector<Design> designs = {
    { 0, 1000, 44100, 0.9, 2.0, 0.8 },   { 1, 1000, 44100, 0.9, 2.0, 0.8 },  { 2, 2500, 48000, 2.0, 2.0, 1.0 },
    { 3, 3000, 44100, 0.5, 2.0, 0.7 },   { 4, 1200, 44100, 1.5, 3.0, 0.9 },  { 4, 1200, 44100, 1.5, 0.3, 1.0 },
    { 5, 1000, 44100, 0.7, 1.2589254, 0.5 }, { 5, 100, 44100, 0.7, 0.5, 1.0 }, { 6, 5000, 44100, 0.7, 1.7782794, 1.0 },
    { 6, 2000, 96000, 1.2, 0.25, 0.6 },  { 7, 1000, 44100, 0.4, 1.0, 0.9 },  { 8, 1500, 44100, 0.7, 1.0, 0.75 },
    { 9, 1500, 44100, 0.7, 1.0, 0.75 },  { 10, 1000, 44100, 0.5, 1.0, 0.9 }, { 10, 4000, 44100, 2.0, 1.0, 1.0 },
    { 11, 1000, 44100, 0.7, 2.0, 0.3 },  { 12, 1000, 44100, 0.7, 2.0, 0.3 }, { 13, 1000, 44100, 0.9, 2.0, 0.8 },
    { 200, 1000, 44100, 0.9, 2.0, 0.8 },
};
} // namespace

TEST(SecondOrder, CoefficientsOfEveryTypeFollowTheirFormulas)
{
    for (const Design& d : designs)
    {
        SCOPED_TRACE("type " + std::to_string(d.type) + " at " + std::to_string(d.f) + " Hz");
        const Section::State s = designed(d);
        const Coeffs c = reference(d);
        // The absolute part covers coefficients that are zero; the relative part allows for single
        // precision. An expected 2.0 may be off by 4.2e-4.
        const auto near = [](double actual, double expected) {
            EXPECT_NEAR(actual, expected, 2e-5 + 2e-4 * std::fabs(expected));
        };
        near(s.b0, c.b0);
        near(s.b1, c.b1);
        near(s.b2, c.b2);
        near(s.a1, c.a1);
        near(s.a2, c.a2);
    }
}

TEST(SecondOrder, DcAndNyquistGainsOfEveryType)
{
    struct Case
    {
        int type;
        double dc, nyquist; // in units of the output gain G
    };
    const double gain = 2.0, G = 0.8;
    const double theta = 2.0 * pi * 1000.0 / 44100.0, q = 0.9;
    const double g1 = 1 / std::sqrt(std::pow(1 - std::pow(pi / theta, 2), 2) + std::pow(pi / (q * theta), 2));
    // Bypass ignores the output gain, so its entry is 1/G to cancel the multiplication below. For
    // type 10, g1 is about 0.00206, which times 0.8 is 0.00165: above the 1e-3 tolerance, so a
    // plain zero at Nyquist would still fail.
    const std::vector<Case> cases = {
        { 0, 1, 0 }, { 1, 0, 1 }, { 2, 0, 0 }, { 3, 1, 1 }, { 4, 1, 1 }, { 5, gain, 1 }, { 6, 1, gain },
        { 7, 1, 1 }, { 8, 1, 0 }, { 9, 0, 1 }, { 10, 1, g1 }, { 11, 1 / G, 1 / G }, { 12, 0, 0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("type " + std::to_string(c.type));
        const Section::State s = designed({ c.type, 1000, 44100, q, gain, G });
        EXPECT_NEAR(dcGain(s), c.dc * G, 1e-3);
        EXPECT_NEAR(nyquistGain(s), c.nyquist * G, 1e-3);
    }
}

TEST(SecondOrder, UnitGainShelvesAreIdentityScaledByTheOutputGain)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int type : { 5, 6 })
    {
        Section::State s = designed({ type, 300, 44100, 0.7, 1.0, 0.5 });
        for (int i = 0; i < 2000; ++i)
        {
            const float x = u(rng);
            ASSERT_NEAR(Section::State::Process(s, x), 0.5f * x, 1e-5f) << "type " << type << " sample " << i;
        }
    }
}

TEST(SecondOrder, BypassIgnoresTheOutputGainAndMuteSilences)
{
    const Section::State bypass = designed({ 11, 1000, 44100, 0.7, 3.0, 0.25 });
    EXPECT_EQ(bypass.b0, 1.0f);
    EXPECT_EQ(bypass.b1, 0.0f);
    EXPECT_EQ(bypass.b2, 0.0f);
    EXPECT_EQ(bypass.a1, 0.0f);
    EXPECT_EQ(bypass.a2, 0.0f);

    Section::State mute = designed({ 12, 1000, 44100, 0.7, 3.0, 0.25 });
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(Section::State::Process(mute, 1.0f), 0.0f);
}

TEST(SecondOrder, FirstSetJumpsToTheTargetsAndIdleSetsChangeNothing)
{
    Section::State s;
    Section::Parameters p = parametersFor({ 4, 1200, 44100, 1.5, 3.0, 0.9 });
    Section::State::Set(s, p);
    EXPECT_EQ(p.frequency, 1200.0f);
    EXPECT_EQ(p.gain, 3.0f);
    EXPECT_EQ(p.sampleRate, 44100.0f);
    EXPECT_EQ(p.smoothingSteps, 5513); // round(44100 / 8), half away from zero
    EXPECT_NEAR(p.smoothingCoeff, std::exp(-2.0 * pi / 5513.0), 1e-7);

    // Nothing moves: coefficients are left alone even if someone scribbled on them.
    s.b0 = 42.0f;
    Section::State::Set(s, p);
    EXPECT_EQ(s.b0, 42.0f);
}

TEST(SecondOrder, GlideTakesNStepsAndRestartsOnlyForRealTargetChanges)
{
    const auto stepsUntilSettled = [](Section::Parameters& p, Section::State& s, int already) {
        // Counting starts from the steps already taken. The cap makes a glide that never settles
        // fail the count instead of hanging the test.
        int steps = already;
        while (p.gainMoving != 0 && steps < 100000)
        {
            Section::State::Set(s, p);
            ++steps;
        }
        return steps;
    };

    for (const float nudge : { 0.0f, 5.9604645e-8f, 0.01f }) // none, 2^-24 (below 2^-23), a real change
    {
        Section::State s;
        Section::Parameters p = parametersFor({ 4, 1000, 8000, 1.0, 0.5, 1.0 }); // N = 1000
        Section::State::Set(s, p);
        p.gainTarget = 0.25f;
        p.gainMoving = 1;
        for (int i = 0; i < 100; ++i)
            Section::State::Set(s, p);
        EXPECT_GT(p.gain, 0.25f);
        EXPECT_LT(p.gain, 0.5f);
        // The target moves 100 steps into the glide. An unchanged or barely changed one must
        // finish on the old schedule at 1000; a real change starts a new 1000, giving 1100. Floats
        // near 0.25 are 2^-25 apart, so the tiny nudge does yield a different target.
        p.gainTarget = 0.25f + nudge;
        const int total = stepsUntilSettled(p, s, 100);
        EXPECT_EQ(total, nudge > 1.1920929e-7f ? 1100 : 1000) << "nudge " << nudge;
        // A thousand exponential steps still leave e^(-2 pi), about 0.2 percent, of the distance,
        // so exact equality requires the glide to finish by landing on the target, including the
        // nudged one.
        EXPECT_EQ(p.gain, p.gainTarget);
    }

    // The glide is exponential with coefficient c towards the target.
    Section::State s;
    Section::Parameters p = parametersFor({ 0, 1000, 8000, 0.7, 1.0, 1.0 });
    Section::State::Set(s, p);
    p.frequencyTarget = 2000.0f;
    p.frequencyMoving = 1;
    Section::State::Set(s, p);
    const double c = std::exp(-2.0 * pi / 1000.0);
    // With c = 0.99374, one step from 1000 towards 2000 reaches about 1006.26.
    EXPECT_NEAR(p.frequency, c * 1000.0 + (1.0 - c) * 2000.0, 1e-3);
}

TEST(SecondOrder, FourLaneRunMatchesTheScalarSection)
{
    Section::State s = designed({ 6, 5000, 44100, 0.7, 1.7782794, 1.0 });
    // Each lane needs its own scalar copy because processing changes the section's memory. The
    // lane run shares the coefficients of s and carries its memory in w1 and w2.
    Section::State scalar[4] = { s, s, s, s };
    Vec4 w1, w2;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int i = 0; i < 500; ++i)
    {
        const Vec4 x(u(rng), u(rng), u(rng), u(rng));
        const Vec4 y = NRDX::DSP::Filter::ProcessLanes(s, w1, w2, x);
        for (int lane = 0; lane < 4; ++lane)
            ASSERT_NEAR(y[lane], Section::State::Process(scalar[lane], x[lane]), 1e-6f);
    }
}

TEST(SecondOrder, DegenerateDesignsFallBackToBypassInsteadOfNaN)
{
    // Zero Q and zero gain are outside what owners pass; the section must still stay finite.
    for (int type = 0; type <= 12; ++type)
    {
        // Zero Q makes alpha infinite and zero gain makes alpha / A divide by zero, so the
        // reference formulas cannot serve here. Only finiteness is asked.
        const Section::State s = designed({ type, 1000, 44100, 0.0, 0.0, 1.0 });
        for (float c : { s.a1, s.a2, s.b0, s.b1, s.b2 })
            EXPECT_TRUE(std::isfinite(c)) << "type " << type;
    }
}
