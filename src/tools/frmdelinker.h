#pragma once
// The window frmDelinker ("Delinker Configuration"): the output configuration
// (text links, image links, images) and the Descripter, on the two tabs of
// TabStrip1. Shown modally by the editor over its web document; "Run" applies
// the choices to the document (every edit coloured blue) and stays open. The
// settings live in delinker_config.txt, read at load and written at each run.
//
// Control names (Qt object names cannot hold "(index)"): OptLink(i) ->
// OptLink_i, OptLinkimage(i) -> OptLinkimage_i (i = 0..4), OptImages(i) ->
// OptImages_i (i = 0..2).

#include "tools/delinker.h"

#include <QDialog>
#include <memory>

class QRadioButton;

namespace Ui {
class frmDelinker;
}

namespace wv {

class RichTextBox;

class frmDelinker final : public QDialog {
    Q_OBJECT
public:
    explicit frmDelinker(RichTextBox* document, QWidget* owner = nullptr);
    ~frmDelinker() override;

    // The choices as the window shows them, and back.
    DelinkerSettings settings() const;
    void applySettings(const DelinkerSettings& settings);

    // "Run" on the output tab; "Descripter" on the other. False when it stopped
    // before changing anything.
    bool run();
    bool runDescripter();

    QRadioButton* textLinkOption(int index) const;
    QRadioButton* imageLinkOption(int index) const;
    QRadioButton* imageOption(int index) const;

private:
    void textLinkChosen(int index);
    void imageLinkChosen(int index);
    void imageChosen(int index);
    void tabChosen(int index);
    void saveSettings();
    void applyPasses(const DelinkResult& result);

    std::unique_ptr<Ui::frmDelinker> ui;
    RichTextBox* m_document;
    // The mode words the run uses: set by clicks and by the settings file.
    TextLinkMode m_textLinks = TextLinkMode::NoLink;
    ImageLinkMode m_imageLinks = ImageLinkMode::NoLink;
    ImageMode m_images = ImageMode::Original;
};

} // namespace wv
