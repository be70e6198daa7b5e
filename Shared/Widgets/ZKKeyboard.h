#pragma once

// The on-screen keyboard: the gesture tracker that turns touches into the engine's note
// records (and MIDI-out records), the scale keyboard with one row of keys of the scale, and
// the scroller above it. Everything runs on the message thread; records go through the
// graph's serialised postSynthMessage, one producer among several.

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

namespace zelk
{
class Sugar;
}

class ZKKeyboardWidget;

// One touch as the tracker sees it, converted from the framework's events (which on X11 are
// only mouse events) so that tests can feed fingers and pens.
struct ZKTouchRecord
{
    enum Kind
    {
        mouse,
        touch,
        pen
    };
    int sourceIndex = 0;
    Kind kind = mouse;
    juce::Point<float> position;
    float force = 0.0f; // 0 ... 1
    float tiltX = 0.0f, tiltY = 0.0f;
};

struct ZKKeyboardKeyStates
{
    struct Layer
    {
        std::array<uint8_t, 128> down {};
        std::array<uint8_t, 128> latched {};
        std::array<float, 128> pressure {};
        std::array<int, 128> owner {};
        std::array<int, 128> note {};
    };
    ZKKeyboardKeyStates() { clear(); }
    void clear();
    void clearKey(int layer, int key);
    std::array<Layer, 3> layers; // 0 on-screen touches, 1 and 2 latched by hold
};

class ZKKeyboardGestureRecognizer
{
public:
    static constexpr int slotCount = 18;
    static constexpr int memberChannels = 15;

    struct Slot
    {
        int64_t sourceKey = 0; // source index + 1001; 0 free
        bool latched = false;
        bool releasedWhileLatched = false;
        int key = -1;
        float pressure = 0.0f, timbre = 0.0f, angle = 0.0f;
        int firstKey = -1;
        int lastPressure = -1;
        uint8_t channel = 0; // member channel 1 ... 15, 0 none
        float velocity = 0.0f;
        int lastBend = -1;
    };

    ZKKeyboardGestureRecognizer(zelk::Sugar* engine, ZKKeyboardWidget* keyboard, ZKKeyboardKeyStates* states);

    void touchesBegan(const ZKTouchRecord* touches, int count);
    void touchesMoved(const ZKTouchRecord* touches, int count);
    void touchesStopped(const ZKTouchRecord* touches, int count);
    int findTouchIndex(int64_t sourceKey, int& key) const;
    void handleTouchPressure(const ZKTouchRecord& touch, int slot, int key, float verticalValue);
    // Pressure, timbre and angle of a touch on a press or a move, posted to its voice.
    void postExpression(const ZKTouchRecord& touch, int slot, int key, float verticalValue);
    void sendMidiPressure(int key, int slot, float pressure);
    void allNotesOff();
    // Ends a latched slot as hold goes off (note off with a = b = -1).
    void releaseLatched(int slot);

    // Notes played here go out as MIDI too: the engine is ready, sends notes, and the
    // arpeggiator is not taking the MIDI out.
    bool echo() const;

    bool latching = false;
    std::array<Slot, slotCount> slots {};
    std::array<int, slotCount> useOrder {};

private:
    bool ready() const;
    void post(int type, int data, float a, float b, uint64_t time = 0);
    void postMidi(int status, int channel, int data1, int data2);
    int midiChannelOf(const Slot& slot) const;
    bool perTouchChannels() const;
    void touchUp(int slot);
    void release(int slot, float velocity);
    void moveToEnd(int slot);
    void takeChannel(Slot& slot);
    void returnChannel(Slot& slot);
    bool keyHeldByOther(int key, int slot) const;

    zelk::Sugar* engine;
    ZKKeyboardWidget* keyboard;
    ZKKeyboardKeyStates* states;
    std::array<int, memberChannels> nextFree {};
    std::array<int, memberChannels> useCount {};
    int freeHead = 0, freeTail = memberChannels - 1;
    std::array<int, 128> lastPolyPressure {};
    int lastChannelPressure = -1;
};

class ZKKeyWidget : public juce::Slider
{
public:
    explicit ZKKeyWidget(int note);
    const int note;
};

class ZKKeyboardScrollerWidget;

class ZKKeyboardWidget : public juce::Component, public juce::ChangeListener
{
public:
    static constexpr int keyCount = 133;

    explicit ZKKeyboardWidget(zelk::Sugar* engine);
    ~ZKKeyboardWidget() override;

    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    int noteIndexWithPoint(juce::Point<float> point, float& velocity, float& glide) const;
    void setHold(bool on);
    void updateKeyFramesInternal();
    void resized() override;
    void changeListenerCallback(juce::ChangeBroadcaster*) override { layoutNeeded = true; }
    void paint(juce::Graphics&) override {}
    void setScaleMask(int mask);
    static ZKTouchRecord touchOf(const juce::MouseEvent&);

    zelk::Sugar* engine;
    std::unique_ptr<ZKKeyboardKeyStates> keyStates;
    std::unique_ptr<ZKKeyboardGestureRecognizer> tracker;
    juce::OwnedArray<ZKKeyWidget> keys;
    int lowestVisible = -1, highestVisible = -1;
    std::unique_ptr<ZKKeyboardScrollerWidget> scroller;
    int firstNote = 36, lastNote = 108;
    int scaleMask = 4095;
    float glideShare = 0.0f;
    std::array<float, 12> glideLeft {}, glideRight {};
    int keysPerOctave = 7;
    float keyPitch = 110.0f;
    float keyWidth = 100.0f;
    float scrollOffset = 0.0f;
    float leftMargin = 10.0f;
    float visibleWidth = 0.0f;
    bool layoutNeeded = false;
    bool hold = false;

    static int keyHeight(int pitchClass);
};

class ZKKeyboardScrollerWidget : public juce::Component, public juce::ChangeBroadcaster
{
public:
    explicit ZKKeyboardScrollerWidget(ZKKeyboardWidget& keyboard);
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void resized() override { updateGeometry(); }
    void updateGeometry();
    // Scroll range of the keyboard in keys.
    float lowOffset() const;
    float highOffset() const;
    static float keyPitchForWidth(float windowWidth);

    ZKKeyboardWidget& keyboard;
    juce::Point<float> dragStart, lastPoint;
    int mode = 0;
    bool moved = false;
    float windowWidth = 300.0f;
    float position = 0.0f;
    float startX = 0.0f, startPosition = 0.0f, startWidth = 300.0f;
    bool changed = false;
    juce::Rectangle<float> leftHandle, rightHandle, bar, track;

private:
    void applyWidth(float width);
    void setOffsetFromPosition();
    void announce();
};
