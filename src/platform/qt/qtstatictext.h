// A static text control: no border, the text left-aligned from the top,
// wrapped at word boundaries at the right edge, lines that do not fit cut
// off at the bottom; LF starts a new line. Takes no focus and reports no
// events. Lighter than a label: it lays out nothing but the text it paints.
#pragma once

#include <QString>
#include <QWidget>

namespace rb::platform::qt {

class StaticText final : public QWidget {
public:
    static constexpr int kFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

    explicit StaticText(QWidget* parent);

    const QString& text() const { return text_; }
    // Replaces the whole text; the control is painted anew with the next
    // events Qt processes, not before this returns.
    void set_text(const QString& text);
    // The height the whole text needs at the control's width.
    int needed_height() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

}  // namespace rb::platform::qt
