#pragma once

// The device facade: the hooks through which the engine reports to the user interface
// (parameter values, program changes, MIDI-input settings) and through which a host could
// offer audio devices, recording and tempo links. Only a handful of hooks do anything here;
// the rest are empty defaults. Hooks are called from whichever thread the engine code runs
// on (the parameter UI callback from the audio thread).

#include "front/SynthUIProtocol.h"

#include "Platform/FileChannel.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace zelk
{
class Sugar;

struct AudioDeviceInfo
{
    std::string identifier;
    std::string name;
    int inputChannels = 0;
    int outputChannels = 0;
};

class SoundDevice
{
public:
    static constexpr int recorderSlots = 4;

    SoundDevice();
    virtual ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    virtual void setSugar(Sugar* s) { sugar = s; }
    virtual Sugar* getSugar() { return sugar; }
    virtual void setSynthUIProtocol(SynthUIProtocol* protocol) { synthUIProtocol = protocol; }
    virtual void setStandaloneMIDIProtocol(StandaloneMIDIProtocol* protocol) { standaloneMIDIProtocol = protocol; }
    virtual void init() {}
    virtual void start() {}
    virtual bool isStarted() { return true; }
    virtual void panic() { notifyPanic(); }
    virtual void resetToBeatTime(double) {}
    virtual void setupLink() {}
    virtual void* getLinkRef() { return nullptr; }
    virtual void setLinkSessionTempoCallback(std::function<void(double)>) {}
    virtual bool isLinkEnabled() { return false; }
    virtual bool isRecorderSupported() { return false; }
    virtual bool saveToWavFile(const std::string&, int) { return false; }
    virtual bool readFromWavFile(const std::string&, int) { return false; }

    // Recorder files: raw stereo 32-bit float frames (8 bytes a frame) per slot 0 ... 3,
    // read and written asynchronously at frame offsets, and a text side file per slot.
    virtual void initRecorderFile(int slot);
    virtual void deleteRecorderFile(int slot);
    virtual void writeRecorderFileMeta(int slot, const std::string& text);
    virtual std::string readRecorderFileMeta(int slot);
    virtual void chunkFromFile(int slot, int64_t frameOffset, float* frames, int64_t frameCount, bool wait, long startMs);
    virtual void chunkToFile(int slot, int64_t frameOffset, const float* frames, int64_t frameCount, long startMs);
    virtual double durationOfRecording(int) { return 0.0; }
    virtual int currentRecorderIndex() { return 0; }
    virtual void currentRecorderIndex(int) {}
    virtual void processRecorderIO();

    virtual void playTriggerChanged(bool) {}
    virtual void recordTriggerChanged(bool) {}
    virtual void overdubTriggerChanged(bool) {}
    virtual void audioCopy(int) {}
    virtual void audioPaste(int) {}
    virtual void audioOpenWith(int) {}
    virtual void applyUIChanges() {}
    virtual void uiReceiveValueFromSynth(const std::string& name, float value);
    virtual void uiHiddenFromSynth(const std::string&, bool) {}
    virtual void sendAudiobusMIDI(unsigned long long, const unsigned char*, int) {}
    virtual void sendPluginMIDI(unsigned long long, const unsigned char*, int) {}
    virtual void sendStandaloneMIDI(unsigned long long time, const unsigned char* bytes, int count);
    virtual void notifyPanic() {}
    virtual void notifyAllNotesOff() {}
    virtual void notifyHandleProgramChange(int program);
    virtual void notifyHandleBankChange(int) {}
    virtual void notifyKeyboardOffsetLoaded(int) {}
    virtual void notifySavedStateRestored(const std::string&, const std::string&, const std::string&) {}
    virtual void notifySettingsChanged() {}
    virtual void notifyTempoChanged(float) {}
    virtual void notifyMIDIInputSettingsChanged(int what);
    virtual void displayMidiKeyState(int, bool) {}
    virtual void displayMidiKeyPressure(int, float) {}
    virtual void displayMidiKeyNoteChange(int, int) {}
    virtual void setMidiKeyHeld(int, bool) {}
    virtual std::map<std::string, AudioDeviceInfo> getAudioDevices() { return {}; }
    virtual void enableAudioDevice(const std::string& name);
    virtual std::string getEnabledAudioDevice() { return enabledAudioDevice; }
    virtual AudioDeviceInfo getEnabledAudioDeviceInfo();
    virtual void notifyAudioDeviceChanged() {}
    virtual int getAudioDeviceInputChannels() { return 0; }
    virtual int getAudioDeviceOutputChannels() { return 0; }
    virtual int getSoundDeviceIndex() { return soundDeviceIndex; }

    // The recorder files of a slot; the side file lies beside the audio file.
    std::string getRecorderFilePath(int slot);
    std::string getRecorderFileMetaPath(int slot);

    int soundDeviceIndex;
    Sugar* sugar = nullptr;
    SynthUIProtocol* synthUIProtocol = nullptr;
    StandaloneMIDIProtocol* standaloneMIDIProtocol = nullptr;
    std::array<std::shared_ptr<platform::FileChannel>, recorderSlots> recorderChannels;
    std::string enabledAudioDevice;

private:
    static bool validSlot(int slot) noexcept { return slot >= 0 && slot < recorderSlots; }
    std::string recorderFileName(int slot);
    static std::atomic<int> soundDeviceCount;
};
} // namespace zelk
