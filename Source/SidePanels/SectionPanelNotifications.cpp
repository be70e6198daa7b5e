/*
 * Shows the checker's stored entries as a scrolling list and keeps the store, the total and unread
 * counts and the badge in step with what the user does. recount turns checker->store into the two
 * counts, which displayNotifications and updateBadge then read, so the counts must be up to date
 * before either is called. Showing the panel builds the list; hiding it marks the entries read and
 * writes the store. Each refresh deletes and recreates the widgets, which is why clicks on them
 * postpone the rebuild with callAsync.
 */
#include "SectionPanelNotifications.h"

#include "Launcher.h"

namespace brevina
{
namespace
{
// Gives an empty string for a missing property and for booleans, arrays and objects, so the
// widgets get text whatever type the store holds.
juce::String textOf(const juce::var& entry, const char* key)
{
    const auto v = entry.getProperty(key, {});
    return v.isString() || v.isInt() || v.isInt64() || v.isDouble() ? v.toString() : juce::String();
}

// Strict on type: a missing "read", the number 1 or the string "true" all count as unread.
bool isRead(const juce::var& entry) { return entry.getProperty("read", {}).isBool() && static_cast<bool>(entry.getProperty("read", {})); }
} // namespace

std::function<std::unique_ptr<NotificationChecker>()>& SectionPanelNotifications::checkerFactoryForTesting()
{
    // Starts out as an empty function, which the editor constructor tests before calling; while it
    // is empty, a default NotificationChecker is made instead.
    static std::function<std::unique_ptr<NotificationChecker>()> factory;
    return factory;
}

// ---------------------------------------------------------------- items

void SectionPanelNotifications::NotificationUnread::paint(juce::Graphics& g)
{
    g.setColour(ZKLookAndFeel::NOTIFICATION_COLOR);
    g.fillEllipse(getLocalBounds().reduced(5).toFloat());
}

SectionPanelNotifications::NotificationBody::NotificationBody(SettingsLookAndFeel* l, const juce::String& text, int width) : look(l)
{
    juce::AttributedString s;
    s.setText(text);
    s.setFont(ZKLookAndFeel::getNimbusSansFont("Book", 26.0f));
    s.setColour(ZKLookAndFeel::BASE_FONT_COLOR);
    s.setJustification(juce::Justification::left);
    s.setWordWrap(juce::AttributedString::byWord);
    s.setLineSpacing(0.0f);
    // The text is laid out here, not in paint, because displayNotifications needs the height
    // before it can place the body. The huge height limit keeps long text from being cut, and jmax
    // keeps the width positive when the panel has not been sized yet.
    layout.createLayout(s, static_cast<float>(juce::jmax(1, width)), 10000000.0f);
}

void SectionPanelNotifications::NotificationBody::paint(juce::Graphics& g) { layout.draw(g, getLocalBounds().toFloat()); }

SectionPanelNotifications::NotificationButtonLink::NotificationButtonLink(SectionPanelNotifications* p, const juce::String& text,
                                                                          const juce::String& id, const juce::String& l)
    : ZKJuceButtonText(text.isNotEmpty() ? text : juce::String("Open"), nullptr, nullptr), panel(p), notificationId(id), link(l)
{
    addListener(this);
}

SectionPanelNotifications::NotificationButtonLink::~NotificationButtonLink()
{
    removeListener(this);
    notificationId.clear();
    link.clear();
}

void SectionPanelNotifications::NotificationButtonLink::buttonClicked(juce::Button*)
{
    // Only the launcher opens links (https only, never through a shell).
    Launcher::get().openAddress(link);
    // The panel rebuilds its list, which deletes this button: work on copies from here.
    auto* p = panel;
    const juce::String id = notificationId;
    // By the time the message runs, the panel may be gone; p is a plain pointer and is used only
    // after the SafePointer has shown that the panel still exists.
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<juce::Component>(p), p, id] {
        if (safe != nullptr)
            p->removeEntry(id);
    });
}

// ---------------------------------------------------------------- panel

SectionPanelNotifications::SectionPanelNotifications(BrevinaEditor* e)
    : SectionPanelNotifications(e, checkerFactoryForTesting() ? checkerFactoryForTesting()() : std::make_unique<NotificationChecker>())
{
}

SectionPanelNotifications::SectionPanelNotifications(BrevinaEditor* e, std::unique_ptr<NotificationChecker> c)
    : SectionPanel(e), checker(std::move(c))
{
    titleLabel.setFont(ZKLookAndFeel::getNimbusSansFont("Bold", 42.0f));
    emptyLabel.setFont(ZKLookAndFeel::getNimbusSansFont("Book", 28.0f));
    emptyLabel.setColour(juce::Label::textColourId, ZKLookAndFeel::BASE_FONT_COLOR);
    emptyLabel.setJustificationType(juce::Justification::topLeft);
    setLookAndFeel(&settingsLook);
    closeOnOutsideClick = false;
    listViewport.setScrollBarsShown(true, false, false, false);
    listViewport.setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::all);
    listViewport.setViewedComponent(&listContent, false);
    addChildComponent(listViewport);
    addAndMakeVisible(titleLabel);
    addChildComponent(emptyLabel);
    // The rest of the class dereferences checker without testing it, so a null one is replaced
    // here before recount uses it.
    if (checker == nullptr)
        checker = std::make_unique<NotificationChecker>(nullptr, juce::String(), NotificationChecker::defaultStoreFile());
    recount();
    // The check started by the checker runs in the background; its result arrives here.
    checker->onCheckFinished = [this] {
        recount();
        updateBadge();
        if (isShownInTree(this))
            displayNotifications();
    };
}

SectionPanelNotifications::~SectionPanelNotifications()
{
    // The callback captures this, so it is dropped before anything is torn down. The viewport does
    // not own listContent and must let go of it, and the panel must stop using settingsLook before
    // that member is destroyed.
    checker->onCheckFinished = nullptr;
    listViewport.setViewedComponent(nullptr, false);
    items.clear();
    setLookAndFeel(nullptr);
}

void SectionPanelNotifications::recount()
{
    auto* entries = checker->store.getProperty("entries", {}).getDynamicObject();
    if (entries == nullptr)
    {
        checker->totalCount = checker->unreadCount = 0;
        return;
    }
    checker->totalCount = entries->getProperties().size();
    int unread = 0;
    for (const auto& p : entries->getProperties())
        unread += isRead(p.value) ? 0 : 1;
    checker->unreadCount = unread;
}

void SectionPanelNotifications::updateBadge()
{
    if (badge == nullptr)
        return;
    badge->count = checker->unreadCount;
    badge->repaint();
}

void SectionPanelNotifications::resized()
{
    const int W = getWidth(), H = getHeight();
    titleLabel.setBounds(26, 28, 345, 42);
    emptyLabel.setBounds(26, 96, W - 52, H - 96);
    listViewport.setBounds(0, 96, W, H - 96);
    repaint();
}

void SectionPanelNotifications::paint(juce::Graphics& g)
{
    g.fillAll(ZKLookAndFeel::MENU_BACKGROUND);
    g.setColour(ZKLookAndFeel::MENU_SEPARATOR);
    g.drawLine(0.0f, 1.5f, static_cast<float>(getWidth()), 1.5f, 3.0f);
    g.drawLine(0.0f, 0.0f, 0.0f, static_cast<float>(getHeight()), 3.0f);
}

void SectionPanelNotifications::displayNotifications()
{
    const bool empty = checker->totalCount < 1;
    listViewport.setVisible(!empty);
    emptyLabel.setVisible(empty);
    // listContent is only the parent of the widgets while items owns them, so they are detached
    // first and then deleted.
    listContent.removeAllChildren();
    items.clear();
    const int cw = listViewport.getWidth() - listViewport.getScrollBarThickness();
    if (empty)
    {
        listContent.setSize(cw, 0);
        return;
    }
    auto add = [this](juce::Component* c, juce::Rectangle<int> r) {
        items.add(c);
        c->setBounds(r);
        listContent.addAndMakeVisible(c);
        return c;
    };
    auto separator = [&](int y) {
        auto* line = new juce::Label({}, {});
        line->setColour(juce::Label::backgroundColourId, ZKLookAndFeel::MENU_HIGHLIGHT);
        add(line, { 26, y, cw - 52, 1 });
    };
    separator(0);
    // y is the top of the next entry and c the top of the clear button. For a first entry with a
    // body 50 high, the separator goes to 20 + 50 + 122 = 192, c becomes 232 and the next entry
    // starts at 212.
    int y = 20, c = 40;
    if (auto* entries = checker->store.getProperty("entries", {}).getDynamicObject())
    {
        const auto& props = entries->getProperties();
        // DynamicObject keeps its properties in insertion order, so walking backwards puts the
        // entry added last at the top.
        for (int i = props.size(); --i >= 0;)
        {
            const juce::var entry = props.getValueAt(i);
            if (entry.getDynamicObject() == nullptr)
                continue; // hostile stores: only objects are entries
            int titleX = 26;
            if (!isRead(entry))
            {
                add(new NotificationUnread(), { 26, y, 30, 30 });
                titleX = 56;
            }
            auto* title = new juce::Label("title", textOf(entry, "title"));
            title->setFont(ZKLookAndFeel::getNimbusSansFont("Book", 32.0f));
            add(title, { titleX, y, cw - 52, 30 });
            // The wrapping width must equal the width in the bounds below, or the measured height
            // h would not fit the drawn text.
            auto* body = new NotificationBody(&settingsLook, textOf(entry, "body"), cw - 58);
            const int h = static_cast<int>(body->layout.getHeight());
            add(body, { 32, y + 40, cw - 58, h });
            // An entry without a safe https link gets no button; its space stays.
            const juce::String link = textOf(entry, "link");
            if (isSafeHttpsAddress(link))
            {
                auto* button = new NotificationButtonLink(this, textOf(entry, "button"), textOf(entry, "id"), link);
                button->setLookAndFeel(&settingsLook);
                add(button, { 26, y + h + 60, cw - 52, 42 });
            }
            separator(y + h + 122);
            c = y + h + 162;
            y = y + h + 142;
        }
    }
    auto* clear = new ZKJuceButtonText("Clear Notifications", this, &settingsLook);
    add(clear, { 26, c, cw - 52, 42 });
    listContent.setSize(cw, c + 82);
}

void SectionPanelNotifications::visibilityChanged()
{
    if (isShownInTree(this))
    {
        wasShown = true;
        displayNotifications();
        return;
    }
    // A hidden parent leaves isVisible true, so the entries stay unread and wasShown stays set
    // until the panel itself is hidden.
    if (isVisible() || !wasShown)
        return;
    wasShown = false;
    if (auto* entries = checker->store.getProperty("entries", {}).getDynamicObject())
    {
        // Each var refers to a shared DynamicObject, so setProperty changes the entry inside the
        // store, not a copy.
        for (const auto& p : entries->getProperties())
            if (auto* entry = p.value.getDynamicObject())
                entry->setProperty("read", true);
        checker->unreadCount = 0;
        // The checker's atomic replace: a failed write leaves the old file as it was.
        checker->writeStore();
    }
    updateBadge();
}

void SectionPanelNotifications::buttonClicked(juce::Button*)
{
    checker->clearNotifications();
    recount();
    // The list is rebuilt after this click has finished with its button.
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<SectionPanelNotifications>(this)] {
        if (safe != nullptr)
        {
            safe->displayNotifications();
            safe->updateBadge();
        }
    });
}

void SectionPanelNotifications::removeEntry(const juce::String& id)
{
    if (auto* entries = checker->store.getProperty("entries", {}).getDynamicObject())
    {
        // id is looked up as a property name under "entries", so an entry's "id" text has to equal
        // the key it is stored under; an unknown id removes nothing.
        entries->removeProperty(id);
        recount();
        checker->writeStore();
    }
    displayNotifications();
    updateBadge();
}
} // namespace brevina
