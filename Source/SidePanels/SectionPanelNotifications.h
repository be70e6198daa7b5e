#pragma once

// The notifications panel: the stored notifications, newest first, with unread dots, one
// link button per entry with a safe https link and "Clear Notifications"; hiding it after it
// was shown marks everything read. The checker's background check reports here on the
// message thread (badge, and the list when shown).

#include "NotificationChecker.h"
#include "Section.h"
#include "ToggleLookAndFeels.h"

#include <functional>
#include <memory>

namespace brevina
{
class SectionPanelNotifications : public SectionPanel, public juce::Button::Listener
{
public:
    class NotificationUnread : public juce::Component
    {
    public:
        void paint(juce::Graphics&) override;
    };

    class NotificationBody : public juce::Component
    {
    public:
        NotificationBody(SettingsLookAndFeel* look, const juce::String& text, int width);
        void paint(juce::Graphics&) override;
        SettingsLookAndFeel* look;
        juce::TextLayout layout;
    };

    class NotificationButtonLink : public ZKJuceButtonText, public juce::Button::Listener
    {
    public:
        NotificationButtonLink(SectionPanelNotifications* panel, const juce::String& text, const juce::String& id,
                               const juce::String& link);
        ~NotificationButtonLink() override;
        void buttonClicked(juce::Button*) override;

        SectionPanelNotifications* panel;
        juce::String notificationId;
        juce::String link;
    };

    explicit SectionPanelNotifications(BrevinaEditor* editor);
    SectionPanelNotifications(BrevinaEditor* editor, std::unique_ptr<NotificationChecker> checker);
    ~SectionPanelNotifications() override;

    void visibilityChanged() override;
    void paint(juce::Graphics&) override;
    void resized() override;
    void buttonClicked(juce::Button*) override;

    void displayNotifications();
    // The two counts from the store's "entries" (total properties; unread: "read" not true).
    void recount();
    void updateBadge();
    // Removes one entry for good (after its link was followed).
    void removeEntry(const juce::String& id);

    // Tests give the editor's panel a checker of their own (fake fetcher, temporary store).
    static std::function<std::unique_ptr<NotificationChecker>()>& checkerFactoryForTesting();

    bool wasShown = false;
    ZKJuceButtonNotification* badge = nullptr;
    std::unique_ptr<NotificationChecker> checker;
    juce::Viewport listViewport { "" };
    juce::Label titleLabel { "notifications", "Notifications" };
    juce::Label emptyLabel { {}, "You have no notifications." };
    juce::Component listContent;
    SettingsLookAndFeel settingsLook;
    juce::OwnedArray<juce::Component> items;
};
} // namespace brevina
