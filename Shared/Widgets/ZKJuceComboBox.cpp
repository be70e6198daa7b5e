/*
 * A combo box that shows its choices in its own scrolling list instead of the framework's menu.
 * configure() builds one row button per item and places the list window in a parent component, so
 * the items must be added before it is called. The popupOpen flag decides whether the list shows,
 * and update() applies it together with the list's position, the marked row and the caption. A
 * list of windows shared by all these boxes lets the opening of one close the others.
 */
#include "ZKJuceComboBox.h"

#include "BrevinaImages.h"

namespace
{
juce::Array<ZKJuceComboBox::ZKJucePopupWindow*>& getActiveWindows()
{
    // Created on first use and shared by the whole process. It does not own the windows: one
    // enters when its box first opens, stays after closing, and leaves in the box's destructor.
    static juce::Array<ZKJuceComboBox::ZKJucePopupWindow*> activeMenuWindows;
    return activeMenuWindows;
}

constexpr int rowHeight = 32;

void closeAll()
{
    auto& windows = getActiveWindows();
    for (int i = windows.size(); --i >= 0;)
    {
        auto& box = windows.getUnchecked(i)->owner;
        box.popupOpen = false;
        box.update();
    }
}
} // namespace

ZKJuceComboBox::ZKJucePopupWindow::ZKJucePopupWindow(ZKJuceComboBox& o) : owner(o)
{
    setAlwaysOnTop(true);
    viewport.setScrollBarsShown(true, false);
    // The viewport does not own `content`, which is a member of this window, so the destructor
    // detaches it again.
    viewport.setViewedComponent(&content, false);
    addAndMakeVisible(viewport);
    addMouseListener(this, true);
    content.addComponentListener(this);
}

ZKJuceComboBox::ZKJucePopupWindow::~ZKJucePopupWindow()
{
    content.removeComponentListener(this);
    removeMouseListener(this);
    viewport.setViewedComponent(nullptr, false);
}

void ZKJuceComboBox::ZKJucePopupWindow::paint(juce::Graphics& g)
{
    g.setColour(ZKLookAndFeel::COMBOBOX_BACKGROUND);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 13.0f);
}

void ZKJuceComboBox::ZKJucePopupWindow::resized() { viewport.setBounds(getLocalBounds()); }

void ZKJuceComboBox::ZKJucePopupWindow::focusLost(juce::Component::FocusChangeType)
{
    // Losing the focus closes the list without changing the selection.
    owner.popupOpen = false;
    owner.update();
}

ZKJuceComboBox::ZKJuceComboBox()
    : juce::ComboBox(juce::String()), boxLook(BrevinaImages::chevron()), popupWindow(*this),
      boxButton("Please Choose", this, nullptr)
{
    boxButton.setName("Please Choose");
    boxLook.justification = juce::Justification::centredLeft;
    boxButton.setLookAndFeel(&boxLook);
    addAndMakeVisible(boxButton);
    const auto text = getTextWhenNothingSelected();
    if (text != boxButton.getButtonText())
    {
        boxButton.setButtonText(text);
        boxButton.repaint();
    }
}

ZKJuceComboBox::~ZKJuceComboBox()
{
    // The window leaves the shared list first, so that closeAll() can no longer reach this box
    // through it. The parent does not own the window either, and must drop it before it is
    // destroyed.
    getActiveWindows().removeAllInstancesOf(&popupWindow);
    if (auto* p = popupWindow.getParentComponent())
        p->removeChildComponent(&popupWindow);
    rows.clear();
    boxButton.setLookAndFeel(nullptr);
}

const juce::Array<ZKJuceComboBox::ZKJucePopupWindow*>& ZKJuceComboBox::activeWindows() { return getActiveWindows(); }

void ZKJuceComboBox::configure(juce::Component* p, int x, int y)
{
    parent = p;
    dx = x;
    dy = y;
    // Rows are a snapshot of the items at this moment; items changed later appear after another
    // call. Each row carries its item's ID as its component ID, which update() and buttonClicked()
    // read back.
    rows.clear();
    for (int i = 0; i < getNumItems(); ++i)
    {
        auto* row = rows.add(new ZKJuceButtonText(getItemText(i), this, &rowLook));
        row->setWantsKeyboardFocus(false);
        row->setClickingTogglesState(true);
        row->setComponentID(juce::String(getItemId(i)));
        popupWindow.content.addAndMakeVisible(row);
    }
    // Added without being made visible; update() shows it when the popup opens.
    if (parent != nullptr)
        parent->addChildComponent(popupWindow);
    resized();
    update();
}

void ZKJuceComboBox::update()
{
    popupWindow.setVisible(popupOpen);
    if (popupOpen)
    {
        const int total = rows.size() * rowHeight;
        // The list is at most 500 high: 15 rows take 480 and fit, while 16 need 512 and scroll.
        const int listHeight = total > 499 ? 500 : total;
        const int t = 0; // the viewport's scroll-bar thickness is never configured
        popupWindow.content.setBounds(t, 0, getWidth() - 2 * t, total);
        // dx and dy shift the box's own position into the coordinates of the component that holds
        // the list.
        const int d = getY() + dy;
        const int below = d + boxButton.getHeight() + 10;
        const int room = parent != nullptr ? juce::jmax(0, parent->getY() + parent->getHeight() - below) : 0;
        // The list opens 10 below the button if it fits there, else it ends 10 above the box. With
        // d = 400, a button 36 high and 5 rows (160), `below` is 446; a limit of 600 leaves 154,
        // so the list goes to 400 - 160 - 10 = 230. Without a parent the room counts as 0.
        popupWindow.setBounds(getX() + dx, room >= listHeight ? below : d - listHeight - 10, getWidth(), listHeight);
        // Rows toggle themselves when clicked, so the marks are set afresh from the selected ID.
        // No notification is sent, or each change would come back through buttonClicked().
        for (auto* row : rows)
            row->setToggleState(row->getComponentID().getIntValue() == getSelectedId(), juce::dontSendNotification);
    }
    // The ID 0 means that nothing is selected.
    const auto text = getSelectedId() != 0 ? getText() : getTextWhenNothingSelected();
    if (text != boxButton.getButtonText())
    {
        boxButton.setButtonText(text);
        boxButton.repaint();
    }
    repaint();
}

void ZKJuceComboBox::showPopup()
{
    // Must come before the flag is set, because closeAll() also clears popupOpen on this box when
    // it has been opened before.
    closeAll();
    popupOpen = true;
    getActiveWindows().addIfNotAlreadyThere(&popupWindow);
    update();
}

void ZKJuceComboBox::dismissAllActiveMenus() { closeAll(); }

void ZKJuceComboBox::close()
{
    popupOpen = false;
    update();
}

void ZKJuceComboBox::mouseUp(const juce::MouseEvent&)
{
    if (popupOpen)
        close();
    else
        showPopup();
}

void ZKJuceComboBox::paint(juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    if (popupOpen)
    {
        g.setColour(ZKLookAndFeel::BASE_FONT_COLOR);
        g.fillRoundedRectangle(b, 8.0f);
        g.setColour(ZKLookAndFeel::COMBOBOX_BACKGROUND);
        // The smaller fill leaves a border 2 wide, and its radius of 6 follows the outer 8. The
        // jmin limits keep the inset from exceeding half of a tiny box.
        g.fillRoundedRectangle(b.reduced(juce::jmin(2.0f, b.getWidth() / 2.0f), juce::jmin(2.0f, b.getHeight() / 2.0f)), 6.0f);
    }
    else
    {
        g.setColour(ZKLookAndFeel::COMBOBOX_BACKGROUND);
        g.fillRoundedRectangle(b, 10.0f);
    }
    g.setColour(ZKLookAndFeel::BASE_FONT_COLOR);
    g.setFont(ZKLookAndFeel::getNimbusSansFont("Book", 28.0f));
    g.drawText(getText(), getLocalBounds(), juce::Justification::centred, true);
}

void ZKJuceComboBox::resized()
{
    const bool tooSmall = getWidth() < 5 || getHeight() < 5;
    // The button is inset by 2 on each side, so a box under 5 in either direction has no room for
    // it and gives it empty bounds.
    boxButton.setBounds(tooSmall ? juce::Rectangle<int>() : juce::Rectangle<int>(2, 2, getWidth() - 4, getHeight() - 4));
    const int t = 0;
    for (int i = 0; i < rows.size(); ++i)
        rows[i]->setBounds(0, i * rowHeight, getWidth() - t, rowHeight);
    popupWindow.content.setBounds(t, 0, getWidth() - 2 * t, rows.size() * rowHeight);
    update();
}

void ZKJuceComboBox::buttonClicked(juce::Button* b)
{
    if (b == &boxButton)
    {
        if (popupOpen)
            close();
        else
            showPopup();
        return;
    }
    // Any button other than the box's own is a row, whose component ID holds the item ID; text
    // that is not a number reads as 0 and is ignored.
    const int id = b->getComponentID().getIntValue();
    if (id == 0)
        return;
    // The selection changes at once, so update() already shows the new text, while listeners are
    // told later, after the list has closed.
    setSelectedId(id, juce::sendNotificationAsync);
    update();
    close();
}
