// A block of text inside a widget: broken into lines that fit, long words
// hyphenated, with the mark-up <BR>, <LEFT>, <RIGHT>, <CENTER> and <BIG>, an
// optional frame, and scroll arrows when the text is taller than the area.
// The layout is made when the text or the size changes; drawing only places it.
#pragma once

#include "gui/GUIObject.h"

class GUI_Button;

class GUI_TextArea : public GUIObject {
  public:
    // The laid-out lines; each keeps the blank after each of its words.
    std::vector<std::string> Lines;
    std::string SourceText;
    // Per line: 0 left, 1 right, 2 centred.
    std::vector<uint8_t> LineAlign;
    // Per line: 1 in TextAreaFontBig, 0 in TextAreaFont.
    std::vector<uint8_t> LineBig;
    int32_t TotalTextHeight = 0;
    // The alignment every new line starts with.
    uint8_t Align = 0;
    // The whole text 0 at the top, 1 at the bottom, 2 centred.
    uint8_t VAlign = 0;
    uint8_t Scrollable = 0;
    uint8_t Framed = 0;
    std::shared_ptr<GUI_Button> ScrollUpButton, ScrollDownButton;
    // Pixels the text is scrolled up, 0 to TotalTextHeight - the room inside.
    int32_t ScrollOffset = 0;

    static std::shared_ptr<GUI_TextArea> Create(float x, float y, float width, float height,
                                                const std::string& text, uint8_t align, uint8_t scrollable,
                                                uint8_t framed, const CameraPtr& owner);
    // Lays the text out at the current pixel size and scrolls to the top. True.
    bool SetText(const std::string& text);
    // The height of a blank in each line's font, added up.
    int32_t GetTextHeight();
    // New size in percent; the text is laid out again. True.
    bool Resize(float width, float height);
    bool Remove() override;
    // Moves into the window and lays the text out for the size inside it.
    bool SetParent(const GUIWindowPtr& window, uint8_t shiftDown, uint8_t shrink) override;
    bool Draw(const CameraPtr& camera) override;
    bool Update() override;

  protected:
    friend class GUIObject;
    GUI_TextArea() = default;
    void Join() override;

  private:
    void DiscardScrollButtons();
};
