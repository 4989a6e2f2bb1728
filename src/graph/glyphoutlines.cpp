#include "graph/glyphoutlines.h"

#include <QFont>
#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <QString>
#include <QTextLayout>

namespace {

// Glyphs are taken at 1000 pixels to the em, the units of the PDF's glyph
// space, without hinting (which only fits outlines to a screen's pixels).
constexpr int emsize = 1000;

class Tinstalledglyphs : public Tglyphsource {
  public:
    Tinstalledglyphs() : font_(QStringLiteral("Liberation Sans")) {
        font_.setPixelSize(emsize);
        font_.setHintingPreference(QFont::PreferNoHinting);
        font_.setStyleHint(QFont::SansSerif);
    }

    Tglyph glyph(char32_t c) override {
        Tglyph g;
        const QString text = QString::fromUcs4(&c, 1);
        // The layout chooses the font as the screen does, falling back from
        // the primary font to one that has the character.
        QTextLayout layout(text, font_);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        QRawFont raw;
        quint32 index = 0;
        for (const QGlyphRun &run : runs) {
            if (run.glyphIndexes().isEmpty())
                continue;
            raw = run.rawFont();
            index = run.glyphIndexes().first();
            break;
        }
        if (!raw.isValid()) {
            // Nothing laid out (a control character): the primary font's
            // missing glyph.
            raw = QRawFont::fromFont(font_);
            index = 0;
        }
        raw.setPixelSize(emsize);
        g.carried = index != 0 && raw.supportsCharacter(c);
        const QList<QPointF> advances = raw.advancesForGlyphIndexes(QList<quint32>{index});
        g.advance = advances.isEmpty() ? 0 : advances.first().x();
        const QPainterPath path = raw.pathForGlyph(index);
        // Qt's y grows downwards from the baseline; the PDF's upwards.
        bool open = false;
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            Tglyphstep s;
            if (e.type == QPainterPath::MoveToElement) {
                if (open)
                    g.outline.push_back(Tglyphstep{'h', {}, {}});
                s.op = 'm';
                open = true;
            } else if (e.type == QPainterPath::LineToElement)
                s.op = 'l';
            else if (e.type == QPainterPath::CurveToElement && i + 2 < path.elementCount()) {
                s.op = 'c';
                for (int k = 0; k < 3; ++k) {
                    const QPainterPath::Element p = path.elementAt(i + k);
                    s.x[k] = p.x;
                    s.y[k] = -p.y;
                }
                i += 2;
                g.outline.push_back(s);
                continue;
            } else
                continue;
            s.x[0] = e.x;
            s.y[0] = -e.y;
            g.outline.push_back(s);
        }
        if (open)
            g.outline.push_back(Tglyphstep{'h', {}, {}});
        return g;
    }

  private:
    QFont font_;
};

} // namespace

std::unique_ptr<Tglyphsource> installedglyphs() { return std::make_unique<Tinstalledglyphs>(); }
