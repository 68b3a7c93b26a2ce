// Draws every picture Orvanta shows (window icons, menu pictures and the About background; the
// application icon is assets/icons/orvanta.svg, rendered by scripts/render-icons) and saves them as
// PNG files into the folder given as the only argument:
//
//     QT_QPA_PLATFORM=offscreen orvanta-draw-pictures assets/pictures
//
// The 16 and 17 pixel icons are pixel art in the classic sixteen-colour palette, written as rows
// of palette letters or as small rules per pixel, so that every pixel is placed on purpose and
// nothing is blurred by antialiasing.

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <numbers>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using PixelRows = std::initializer_list<std::string_view>;
using PixelRule = std::function<char(int x, int y)>;

// The classic palette; '.' (and any letter not listed) is transparent. Tan is the one extra
// colour, for the bare wood of the pencil.
struct PaletteEntry {
    char letter;
    QRgb colour;
};
constexpr PaletteEntry kPalette[] = {
    {'k', 0xff000000}, {'w', 0xffffffff}, {'s', 0xffc0c0c0}, {'g', 0xff808080}, {'n', 0xff000080},
    {'b', 0xff0000ff}, {'t', 0xff008080}, {'c', 0xff00ffff}, {'G', 0xff008000}, {'l', 0xff00ff00},
    {'o', 0xff808000}, {'y', 0xffffff00}, {'m', 0xff800000}, {'r', 0xffff0000}, {'p', 0xff800080},
    {'f', 0xffff00ff}, {'e', 0xfff0c88c},
};

QColor paletteColour(char letter) {
    for (const PaletteEntry& entry : kPalette) {
        if (entry.letter == letter) {
            return QColor::fromRgba(entry.colour);
        }
    }
    return QColor(0, 0, 0, 0);
}

QImage transparentImage(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

QImage fromRule(int width, int height, const PixelRule& rule) {
    QImage image = transparentImage(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixelColor(x, y, paletteColour(rule(x, y)));
        }
    }
    return image;
}

// Rows of palette letters; the picture is as wide as the longest row and as tall as the list.
QImage fromRows(PixelRows rows) {
    int width = 0;
    for (std::string_view row : rows) {
        width = std::max(width, static_cast<int>(row.size()));
    }
    const std::vector<std::string_view> lines(rows);
    return fromRule(width, static_cast<int>(lines.size()), [&lines](int x, int y) {
        const std::string_view row = lines[static_cast<std::size_t>(y)];
        return static_cast<std::size_t>(x) < row.size() ? row[static_cast<std::size_t>(x)] : '.';
    });
}

// Copies the opaque pixels of `top` onto `base` at `at`; transparent ones leave `base` showing.
void stamp(QImage& base, const QImage& top, QPoint at) {
    for (int y = 0; y < top.height(); ++y) {
        for (int x = 0; x < top.width(); ++x) {
            const QColor colour = top.pixelColor(x, y);
            if (colour.alpha() > 0 && base.rect().contains(at + QPoint(x, y))) {
                base.setPixelColor(at + QPoint(x, y), colour);
            }
        }
    }
}

QImage placedOnCanvas(const QImage& picture, int width, int height, QPoint at) {
    QImage canvas = transparentImage(width, height);
    stamp(canvas, picture, at);
    return canvas;
}

bool isOpaqueAt(const QImage& image, int x, int y) {
    return image.rect().contains(x, y) && image.pixelColor(x, y).alpha() > 0;
}

// Gives a flat shape its one-pixel rim: every pixel that touches the outside side by side.
QImage withRim(const QImage& shape, const QColor& rim) {
    QImage result = shape;
    for (int y = 0; y < shape.height(); ++y) {
        for (int x = 0; x < shape.width(); ++x) {
            const bool inside = isOpaqueAt(shape, x, y);
            const bool onEdge = !isOpaqueAt(shape, x - 1, y) || !isOpaqueAt(shape, x + 1, y) ||
                                !isOpaqueAt(shape, x, y - 1) || !isOpaqueAt(shape, x, y + 1);
            if (inside && onEdge) {
                result.setPixelColor(x, y, rim);
            }
        }
    }
    return result;
}

// The classic look of a disabled menu picture: light colours drop out, every darker pixel
// becomes grey, and a white copy one pixel down and right makes it look pressed into the menu.
QImage disabledLook(const QImage& picture) {
    QImage result = transparentImage(picture.width(), picture.height());
    auto isInk = [&picture](int x, int y) {
        const QColor colour = picture.pixelColor(x, y);
        return colour.alpha() > 0 && qGray(colour.rgb()) < 160;
    };
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (isInk(x, y) && result.rect().contains(x + 1, y + 1)) {
                result.setPixelColor(x + 1, y + 1, Qt::white);
            }
        }
    }
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (isInk(x, y)) {
                result.setPixelColor(x, y, QColor(128, 128, 128));
            }
        }
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Window icons, 16 x 16

// Six split into its prime factors two and three: the factor tree that stands for the program.
QImage factorTreeIcon() {
    return fromRows({
        ".....nnnnn......",
        "....nbwwwbn.....",
        "....nbwbbbn.....",
        "....nbwwwbn.....",
        "....nbwbwbn.....",
        "....nbwwwbn.....",
        ".....nnnnn......",
        "....gg...gg.....",
        "...gg.....gg....",
        ".mmmmm..mmmmm...",
        "mrwwwrm.mrwwwrm.",
        "mrrrwrm.mrrrwrm.",
        "mrwwwrm.mrwwwrm.",
        "mrwrrrm.mrrrwrm.",
        "mrwwwrm.mrwwwrm.",
        ".mmmmm..mmmmm...",
    });
}

// A database cylinder of three stacked discs.
QImage databaseIcon() {
    return fromRows({
        "....nnnnnnnn....",
        "..nnccccccccnn..",
        ".nccwwccccccccn.",
        ".nccccccccccccn.",
        ".nnnccccccccnnn.",
        ".nctnnnnnnnnttn.",
        ".ncttttttttttnn.",
        ".nnnttttttttnnn.",
        ".nctnnnnnnnnttn.",
        ".ncttttttttttnn.",
        ".nnnttttttttnnn.",
        ".nctnnnnnnnnttn.",
        ".ncttttttttttnn.",
        ".ncttttttttttnn.",
        "..nnttttttttnn..",
        "....nnnnnnnn....",
    });
}

// A magnifying glass over the digit seven: one number looked at closely.
QImage primalityTestIcon() {
    return fromRows({
        "...kkkk.........",
        ".kkwccckk.......",
        ".kwkkkkck.......",
        "kwcccckcck......",
        "kwccckccck......",
        "kcccckccck......",
        "kccckcccck......",
        ".kcckccck.......",
        ".kkcccckkk......",
        "...kkkk.kmk.....",
        ".........kmk....",
        "..........kmk...",
        "...........kmk..",
        "............kmk.",
        ".............kmk",
        "..............kk",
    });
}

// A round badge with a white letter on it, for "about" and "help"; `glyph` is drawn for a
// sixteen-pixel badge, whose centre lies between pixels 7 and 8.
QImage badgeIcon(char fill, char rim, PixelRows glyph) {
    const QImage disc = fromRule(16, 16, [fill](int x, int y) {
        const double dx = x - 7.5;
        const double dy = y - 7.5;
        return dx * dx + dy * dy <= 7.9 * 7.9 ? fill : '.';
    });
    QImage badge = withRim(disc, paletteColour(rim));
    stamp(badge, fromRows(glyph), QPoint(0, 0));
    return badge;
}

QImage aboutIcon() {
    return badgeIcon('b', 'n',
                     {
                         "",
                         "",
                         "",
                         ".......ww",
                         ".......ww",
                         "",
                         "......www",
                         ".......ww",
                         ".......ww",
                         ".......ww",
                         ".......ww",
                         ".......ww",
                         "......wwww",
                     });
}

QImage helpIcon() {
    return badgeIcon('t', 'k',
                     {
                         "",
                         "",
                         "",
                         "......wwww",
                         ".....ww..ww",
                         ".........ww",
                         "........ww",
                         ".......ww",
                         ".......ww",
                         "",
                         ".......ww",
                         ".......ww",
                     });
}

// ---------------------------------------------------------------------------------------------
// Menu pictures, 17 x 17 (the floppy disk is 18 x 17)

// A ring arrow going round clockwise, its head at the top pointing right: back to the start.
QImage resetIcon() {
    const QPointF centre(8.0, 9.0);
    const QPolygonF head({QPointF(7.4, -0.2), QPointF(7.4, 8.8), QPointF(12.4, 4.3)});
    const QImage shape = fromRule(17, 17, [&](int x, int y) {
        const double dx = x - centre.x();
        const double dy = y - centre.y();
        const double radius = std::hypot(dx, dy);
        const bool inGap = dx > 0 && dy < 0 && std::atan2(dy, dx) < -0.1;  // upper right
        const bool onRing = radius >= 3.0 && radius <= 6.4 && !inGap;
        return onRing || head.containsPoint(QPointF(x, y), Qt::OddEvenFill) ? 'G' : '.';
    });
    return withRim(shape, paletteColour('k'));
}

// A door standing open with a red arrow leading out.
QImage quitIcon() {
    return fromRows({
        ".................",
        "...kkkkkkkkkkk...",
        "...kmmnnnnnnnk...",
        "...kmmmmnnnnnk...",
        "...kmmmmmmnnnk...",
        "...kmmmmmmnnnr...",
        "...kmmmmmmnnnrr..",
        "...kmmmmmmrrrrrr.",
        "...kmmmmymrrrrrrr",
        "...kmmmmmmrrrrrr.",
        "...kmmmmmmnnnrr..",
        "...kmmmmmmnnnr...",
        "...kmmmmmmnnnk...",
        "...kmmmmmmnnnk...",
        "...kmmmmnnnnnk...",
        "...kmmnnnnnnnk...",
        "...kkkkkkkkkkk...",
    });
}

// A yellow folder with its front flap falling open.
QImage openIcon() {
    return fromRows({
        "",
        "",
        "",
        "",
        "..kkkk",
        ".kyyyyk",
        ".kyyyyykkkkkkk",
        ".kyyyyyyyyyyyyk",
        ".kyyyykkkkkkkkkkk",
        ".kyyykwwwwwwwwwk",
        ".kyykyyyyyyyyyk",
        ".kykyyyyyyyyyk",
        ".kkyyyyyyyyyk",
        ".kkkkkkkkkkk",
    });
}

// A floppy disk: label on top, metal shutter below.
QImage saveAsIcon() {
    const QImage disk = fromRows({
        "kkkkkkkkkkkkkkk",
        "knnwwwwwwwwwwnnk",
        "knnwwwwwwwwwwnnk",
        "knnwggggggggwnnk",
        "knnwwwwwwwwwwnnk",
        "knnwggggggggwnnk",
        "knnwwwwwwwwwwnnk",
        "knnnnnnnnnnnnnnk",
        "knnnnnnnnnnnnnnk",
        "knnnssssssssnnnk",
        "knnnsnnsssssnnnk",
        "knnnsnnsssssnnnk",
        "knnnsnnsssssnnnk",
        "knnnssssssssnnnk",
        "knnnssssssssnnnk",
        "kkkkkkkkkkkkkkkk",
    });
    return placedOnCanvas(disk, 18, 17, QPoint(1, 1));
}

// A blank page with a yellow star: something new.
QImage newIcon() {
    QImage canvas = placedOnCanvas(fromRows({
                                       "kkkkkkkk",
                                       "kwwwwwwkk",
                                       "kwwwwwwksk",
                                       "kwwwwwwkssk",
                                       "kwwwwwwkkkk",
                                       "kwwwwwwwwwk",
                                       "kwwwwwwwwwk",
                                       "kwwwwwwwwwk",
                                       "kwwwwwwwwwk",
                                       "kwwwwwwwwwk",
                                       "kwwwwwwwwwk",
                                       "kwwwwwwwwwk",
                                       "kwwwwwwwwwk",
                                       "kwwwwwwwwwk",
                                       "kkkkkkkkkkk",
                                   }),
                                   17, 17, QPoint(5, 2));
    stamp(canvas,
          fromRows({
              "....k....",
              "...kyk...",
              "...kyk...",
              "kkkkyykkk",
              ".kyyyyyk.",
              "..kyyyk..",
              ".kyykyyk.",
              ".kyk.kyk.",
              ".kk...kk.",
          }),
          QPoint(0, 0));
    return canvas;
}

// A list of numbers with a green plus: the list grows.
QImage extendIcon() {
    return fromRows({
        ".kkkkkkkkkkk.....",
        ".kwwwwwwwwwk.....",
        ".kwnnwwwwwwk.....",
        ".kwwwwwwwwwk.....",
        ".kwnnnwwwwwk.....",
        ".kwwwwwwwwwk.....",
        ".kwnnwnnnwwk.....",
        ".kwwwwwwwwkkkk...",
        ".kwnnnnwwwkllk...",
        ".kwwwwwwwwkGGk...",
        ".kwnnnwkkkkGGkkkk",
        ".kwwwwwklllGGGGGk",
        ".kwnnwwkGGGGGGGGk",
        ".kwwwwwkkkkGGkkkk",
        ".kkkkkkkkkkGGk...",
        "..........kGGk...",
        "..........kkkk...",
    });
}

// A list of numbers with two arrows, one there and one back: the list is changed.
QImage changeIcon() {
    QImage canvas = fromRows({
        ".kkkkkkkkkkk",
        ".kwwwwwwwwwk",
        ".kwnnwwwwwwk",
        ".kwwwwwwwwwk",
        ".kwnnnwwwwwk",
        ".kwwwwwwwwwk",
        ".kwnnwnnnwwk",
        ".kwwwwwwwwwk",
        ".kwnnnnwwwwk",
        ".kwwwwwwwwwk",
        ".kwnnnwwwwwk",
        ".kwwwwwwwwwk",
        ".kwnnwwwwwwk",
        ".kwwwwwwwwwk",
        ".kkkkkkkkkkk",
    });
    canvas = placedOnCanvas(canvas, 17, 17, QPoint(0, 0));
    stamp(canvas,
          fromRows({
              "......k..",
              "kkkkkkbk.",
              "kbbbbbbbk",
              "kkkkkkbk.",
              "......k..",
              "..k......",
              ".krkkkkkk",
              "krrrrrrrk",
              ".krkkkkkk",
              "..k......",
          }),
          QPoint(8, 6));
    return canvas;
}

// A yellow pencil lying from the lower left (its point) to the upper right (its eraser).
// `along` runs from the point (-14) to the eraser's end (14), `across` from the upper side (-2)
// to the lower side (2); both have the same parity for every pixel, so each of the five lines
// `across` = -2..2 is a clean diagonal row of pixels.
char pencilPixel(int x, int y) {
    const int along = x - y;
    const int across = x + y - 16;
    const int halfWidth = along < -8 ? (along + 14) / 2 : 2;
    if (along < -14 || along > 14 || std::abs(across) > halfWidth) {
        return '.';
    }
    const bool side = std::abs(across) == 2;
    if (along <= -11) {
        return 'k';  // the lead
    }
    if (along >= 13 || side) {
        return 'k';  // outline and the flat end
    }
    if (along <= -7) {
        return 'e';  // sharpened wood
    }
    if (along >= 9) {
        return across < 1 ? 'f' : 'p';  // eraser
    }
    if (along >= 6) {
        return across < 1 ? 's' : 'g';  // metal band
    }
    return across < 1 ? 'y' : 'o';  // painted body, shaded on the lower side
}

QImage editIcon() {
    return fromRule(17, 17, pencilPixel);
}

// A plain arrow pointing back to the left.
QImage closeIcon() {
    return fromRows({
        "",
        "",
        ".......k",
        "......kk",
        ".....kck",
        "....kcbkkkkkkkkk",
        "...kccccccccccck",
        "..kcbbbbbbbbbbbk",
        ".kbbbbbbbbbbbbbk",
        "..kbbbbbbbbbbbbk",
        "...knnnnnnnnnnnk",
        "....knnkkkkkkkkk",
        ".....knk",
        "......kk",
        ".......k",
    });
}

// ---------------------------------------------------------------------------------------------
// About background, 567 x 301, no alpha channel. The About window puts its text box and two
// links over the right upper corner, so that corner is a plain light panel.

constexpr int kAboutWidth = 567;
constexpr int kAboutHeight = 301;
const QRectF kQuietPanel(428.5, 7.5, 131, 134);

bool isPrime(int n) {
    if (n < 2) {
        return false;
    }
    for (int d = 2; d * d <= n; ++d) {
        if (n % d == 0) {
            return false;
        }
    }
    return true;
}

void drawAboutGradient(QPainter& painter) {
    QLinearGradient sky(0, 0, kAboutWidth, kAboutHeight);
    sky.setColorAt(0.0, QColor(22, 46, 84));
    sky.setColorAt(0.55, QColor(30, 78, 110));
    sky.setColorAt(1.0, QColor(44, 110, 128));
    painter.fillRect(QRect(0, 0, kAboutWidth, kAboutHeight), sky);
}

// The primes laid on a spiral where n sits at radius sqrt(n) and turns sqrt(n) times: the primes
// gather on gentle curves, a quiet pattern that is really made of them. A soft glow marks its
// centre, and the dots fade towards the edge so the name stays easy to read.
void drawPrimeSpiral(QPainter& painter) {
    const QPointF centre(318, 206);
    constexpr int kLast = 20000;
    constexpr qreal kStep = 2.5;
    const qreal lastRoot = std::sqrt(static_cast<qreal>(kLast));

    QRadialGradient glow(centre, 170);
    glow.setColorAt(0.0, QColor(120, 200, 220, 70));
    glow.setColorAt(1.0, QColor(120, 200, 220, 0));
    painter.fillRect(QRect(0, 0, kAboutWidth, kAboutHeight), glow);

    painter.setPen(Qt::NoPen);
    for (int n = 2; n <= kLast; ++n) {
        if (!isPrime(n)) {
            continue;
        }
        const qreal root = std::sqrt(static_cast<qreal>(n));
        const qreal angle = 2.0 * std::numbers::pi * root;
        const QPointF at = centre + kStep * root * QPointF(std::cos(angle), std::sin(angle));
        const qreal nearness = 1.0 - root / lastRoot;
        painter.setBrush(QColor(180, 228, 240, 45 + static_cast<int>(120.0 * nearness)));
        painter.drawEllipse(at, 1.0 + 0.7 * nearness, 1.0 + 0.7 * nearness);
    }
}

void drawProductName(QPainter& painter) {
    QFont nameFont("DejaVu Serif");
    nameFont.setBold(true);
    nameFont.setPixelSize(68);
    nameFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    painter.setFont(nameFont);
    painter.setPen(QColor(0, 0, 0, 90));
    painter.drawText(QPointF(34, 132), "Orvanta");  // shadow
    painter.setPen(QColor(250, 252, 255));
    painter.drawText(QPointF(31, 129), "Orvanta");

    painter.setPen(QPen(QColor(150, 205, 225), 2));
    painter.drawLine(QPointF(34, 150), QPointF(336, 150));

    QFont lineFont("DejaVu Sans");
    lineFont.setPixelSize(17);
    painter.setFont(lineFont);
    painter.setPen(QColor(215, 235, 245));
    painter.drawText(QPointF(34, 178), QString::fromUtf8("rozklad čísel na prvočísla"));
}

// A row of the first primes along the bottom, on a soft dark band that calms the spiral there.
void drawPrimeRow(QPainter& painter) {
    QLinearGradient band(0, 240, 0, 290);
    band.setColorAt(0.0, QColor(16, 36, 64, 0));
    band.setColorAt(0.5, QColor(16, 36, 64, 190));
    band.setColorAt(1.0, QColor(16, 36, 64, 0));
    painter.fillRect(QRect(0, 240, kAboutWidth, 50), band);

    QFont font("DejaVu Sans Mono");
    font.setPixelSize(13);
    painter.setFont(font);
    painter.setPen(QColor(200, 230, 240, 170));
    const QFontMetricsF metrics(font);
    QString row;
    for (int n = 2;; ++n) {
        if (!isPrime(n)) {
            continue;
        }
        const QString longer = row + QString::number(n) + "  ";
        if (metrics.horizontalAdvance(longer.trimmed()) > 500) {
            break;
        }
        row = longer;
    }
    painter.drawText(QPointF(34, 270), row.trimmed());
}

void drawQuietPanel(QPainter& painter) {
    painter.setPen(QPen(QColor(120, 170, 195), 1));
    QLinearGradient paper(kQuietPanel.topLeft(), kQuietPanel.bottomLeft());
    paper.setColorAt(0.0, QColor(255, 255, 255));  // plain white behind the text box itself
    paper.setColorAt(0.72, QColor(255, 255, 255));
    paper.setColorAt(1.0, QColor(238, 246, 250));
    painter.setBrush(paper);
    painter.drawRoundedRect(kQuietPanel, 6, 6);
}

QImage aboutBackground() {
    QImage image(kAboutWidth, kAboutHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawAboutGradient(painter);
    drawPrimeSpiral(painter);
    drawPrimeRow(painter);
    drawQuietPanel(painter);
    drawProductName(painter);
    painter.end();
    return image.convertToFormat(QImage::Format_RGB888);  // PNG without an alpha channel
}

// ---------------------------------------------------------------------------------------------

bool save(const QDir& folder, const QString& name, const QImage& image) {
    const QString path = folder.filePath(name);
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");  // fonts need the GUI side, not a screen
    }
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    const QImage extend = extendIcon();
    const std::initializer_list<std::pair<const char*, QImage>> pictures = {
        {"rozklad.png", factorTreeIcon()},
        {"databaze.png", databaseIcon()},
        {"test.png", primalityTestIcon()},
        {"about.png", aboutIcon()},
        {"menu-databaze.png", placedOnCanvas(databaseIcon(), 17, 17, QPoint(1, 1))},
        {"menu-reset.png", resetIcon()},
        {"menu-ukoncit.png", quitIcon()},
        {"menu-napoveda.png", placedOnCanvas(helpIcon(), 17, 17, QPoint(1, 1))},
        {"menu-oprogramu.png", placedOnCanvas(aboutIcon(), 17, 17, QPoint(1, 1))},
        {"menu-otevrit.png", placedOnCanvas(openIcon(), 17, 17, QPoint(0, 0))},
        {"menu-ulozit.png", saveAsIcon()},
        {"menu-nova.png", newIcon()},
        {"menu-rozsirit.png", extend},
        {"menu-rozsirit-dis.png", disabledLook(extend)},
        {"menu-editovat.png", editIcon()},
        {"menu-zmenit.png", changeIcon()},
        {"menu-test.png", placedOnCanvas(primalityTestIcon(), 17, 17, QPoint(1, 1))},
        {"menu-zavrit.png", placedOnCanvas(closeIcon(), 17, 17, QPoint(0, 0))},
        {"about-background.png", aboutBackground()},
    };
    bool allSaved = true;
    for (const auto& [name, image] : pictures) {
        allSaved = save(folder, QString::fromLatin1(name), image) && allSaved;
    }
    return allSaved ? 0 : 1;
}
