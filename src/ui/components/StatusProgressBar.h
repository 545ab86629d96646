// The progress bar on a status bar's last panel. The panel's drawing
// stretches it over the panel (some 300 pixels wide on the entry page), and
// at that width Qt's raster engine hands its lines to its thread pool each
// time it paints, at every step of a recomputation too: it is painted in
// bands instead (see BandedPainting.h), looking as the style draws it.
#pragma once

#include <QProgressBar>

namespace ui {

class StatusProgressBar : public QProgressBar
{
    Q_OBJECT

public:
    explicit StatusProgressBar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ui
