// The graphics basket's file: a stream of tagged values, little-endian, with
// no header, version or checksum.
//
// A value is one tag byte and its payload:
//   Integer  2: int8, 3: int16, 4: int32 (the shortest that holds the value);
//            19: int64 (only an image size beyond 32 bits)
//   Double  21: IEEE binary64          Single 15: IEEE binary32
//   Boolean  8: false, 9: true (no payload)
//   String   6: 1-byte length + ASCII (shorter than 256 bytes)
//           12: 4-byte length + ASCII (256 bytes or more)
//           20: 4-byte length + UTF-8 (non-ASCII whose UTF-8 is shorter than
//               two bytes per UTF-16 code unit)
//           18: 4-byte count + UTF-16LE code units (every other string, the
//               empty one among them)
// An embedded image is an Integer byte count followed by that many bytes of a
// PNG image, untagged.
//
// The file: the number of graphics, then per graphic its name, thumbnail,
// objects and the context settings of the original layout (writegraphic
// lists them in order). Then, only when some graphic has one of them off its
// default, the section of the fields a graph gained since:
//   String "Zorv basket fields 1", Integer: the number of graphics again,
//   and per graphic: Integers N and discretecolorscheme; Booleans ylabels,
//   linearizey, logx, logy, fixedlabels; framecol (Integers rgb and alpha);
//   the x labels, y labels and legend texts, each an Integer count (-1: the
//   graph has no such list) and that many Strings; legendcolors, an Integer
//   length and that many colours (index 0 included); an Integer count of
//   objects whose pin, transparent, nostroke or force_nofill is set, and for
//   each, in object order, Integers index (from 0) and pin and Booleans
//   transparent, nostroke and force_nofill.
// The section's second form, String "Zorv basket fields 2", is written when
// some graphic draws with equal scales (a drawing of shapes): after each
// graphic's five Booleans it has a sixth, equalscales; the first form
// leaves it false.
// A file without the section (as written before it existed) loads with
// those fields as a new context has them; bytes after the graphics that do
// not begin with the section's mark are passed over. The export flags (svg,
// pdf) are never in force in a loaded graphic.
//
// Files are untrusted. Every count and length is checked against the bytes
// left before anything is allocated, so a damaged or hostile file can never
// make the reader allocate more than the file's own size. A value with an
// unexpected tag or out of its range is "Invalid property value", a file that
// ends before its values do (or a length pointing past its end) is "Stream
// read error". Graphics read completely before an error are kept; an error
// in the section keeps them all, each with its section fields when its entry
// was read whole and with the defaults otherwise.
#pragma once

#include <QImage>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "graph/graphUnit.h"

inline constexpr const char *invalidpropertyvalue = "Invalid property value";
inline constexpr const char *streamreaderror = "Stream read error";

// Tags of the value stream.
enum Tvaluetag : std::uint8_t {
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaString = 6,
    vaFalse = 8,
    vaTrue = 9,
    vaLString = 12,
    vaSingle = 15,
    vaWString = 18,
    vaInt64 = 19,
    vaUTF8String = 20,
    vaDouble = 21,
};

// Appends tagged values to a byte string.
class Tvaluewriter {
  public:
    explicit Tvaluewriter(std::string &out) : out_(out) {}
    // The shortest of the forms 2, 3, 4; form 19 beyond the 32-bit range.
    void writeinteger(std::int64_t v);
    void writedouble(double v);
    void writesingle(float v);
    void writeboolean(bool v);
    // A UTF-8 text in form 6, 12, 20 or 18 (see the file comment).
    void writestring(const std::string &utf8);
    void writebytes(std::string_view bytes) { out_.append(bytes); }

  private:
    void raw(const void *p, std::size_t n) { out_.append(static_cast<const char *>(p), n); }
    std::string &out_;
};

// What a read error throws: its message is the one the user sees.
class Tbasketerror : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads tagged values from bytes, throwing Tbasketerror on anything it cannot
// take.
class Tvaluereader {
  public:
    explicit Tvaluereader(std::string_view bytes) : bytes_(bytes) {}
    // Forms 2, 3 and 4.
    std::int32_t readinteger();
    // Also any Integer form.
    double readdouble();
    float readsingle();
    bool readboolean();
    // The text as UTF-8. Forms 6 and 12 are taken as the program takes file
    // text (UTF-8 when valid, otherwise Windows-1252).
    std::string readstring();
    // An embedded image's byte count: forms 2, 3, 4 and 19, never negative.
    std::int64_t readimagesize();
    // n bytes, after checking that the file holds them.
    std::string_view readbytes(std::int64_t n);
    // Refuses a count of items, each at least itemsize bytes long in the
    // file, that cannot fit in what is left: "Stream read error".
    void checkroom(std::int64_t count, std::int64_t itemsize) const;

    std::size_t remaining() const { return bytes_.size() - pos_; }
    std::size_t position() const { return pos_; }

  private:
    std::uint8_t tag();
    template <class T> T raw();
    std::int64_t integerpayload(std::uint8_t t);
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// An image as an embedded PNG; a null image writes the size 0.
void WriteBitmapToWriter(const QImage &bitmap, Tvaluewriter &writer);
// The embedded image back; size 0 gives a null image, bytes that do not
// decode as an image are "Invalid property value".
void ReadBitmapFromReader(QImage &bitmap, Tvaluereader &reader);

// The copy the basket keeps of a graph: copygraph's, and with it every field
// copygraph leaves out (the plot-area size, the scale factors, the colour
// scheme and its limits, the ternary labels, the label lists, the legend's
// colours, the frame colour and the objects' pin and drawing flags), so a
// graphic put in the basket, or loaded, writes back what it came with.
grcontextP basketcopy(const grcontext &source);

// How a basket graphic is shown: its objects appended to the view's context
// with their pin and drawing flags, and every setting the graphic carries
// (viewport, axes and their titles, category labels, legend, fills, log
// axes, colour scale, fonts, ...) copied over, so that the view draws the
// graph as the window that put it in drew it. The view keeps its own
// bitmap, paint box, preferences window and export state.
void showbasketgraphic(grcontext &view, const grcontext &graphic);
// Several basket graphics in one view: their objects in basket order, with
// the settings of the first that every other graphic shares; a setting in
// which they differ stays at a new context's default (a pen width of 2 in
// one graphic, category labels of one chart). The viewport is left to the
// caller, which fits it to all objects.
void showbasketgraphics(grcontext &view, const std::vector<const grcontext *> &graphics);

// The basket file of these graphics, in their order.
std::string writebasket(const std::vector<grcontextP> &basket);

// What a read gives: the graphics read completely, in file order, and the
// message of the error that stopped it (empty when the whole file was read).
struct Tbasketread {
    std::vector<grcontextP> graphics;
    std::string error;
};
Tbasketread readbasket(std::string_view bytes);
