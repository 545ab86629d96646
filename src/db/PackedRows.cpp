/*
 * Rows are written as a value count followed by one tagged value after another, and read back by
 * walking those bytes. startRow picks the block, notes where the row begins and writes the count;
 * put and the typed add functions then append to that block through m_out. Reading goes the other
 * way: rowStart finds the row, skip steps over the values before the wanted column, and take
 * rebuilds one value. The three switches in put, skip and take must agree on every tag's payload,
 * since one wrong length misreads the rest of the row.
 */
#include "db/PackedRows.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <cstdint>
#include <cstring>

namespace db {
namespace {

// The tag is a value's first byte. Invalid, False and True have no payload, so skip handles them
// in its default branch; a new tag with a payload needs its own case there and in take.
enum Tag : char {
    Invalid,   // QVariant()
    TypedNull, // a null of a type: the type's id follows
    False,
    True,
    Int,       // 4 bytes
    LongLong4, // a LongLong that fits in 4 bytes
    LongLong,  // 8 bytes
    Double,    // 8 bytes
    Latin1,    // a text whose every character is below 256: length, one byte each
    Utf16,     // any other text: length, two bytes each
    Date,      // a valid date: its Julian day, 8 bytes
    Time,      // a valid time: milliseconds since midnight, 4 bytes
    LocalTime, // a valid local date and time: milliseconds since the epoch, 8 bytes
    Bytes,     // length, the bytes
    Other,     // index into the kept others
};

// Values follow one another without padding, so they may lie unaligned: memcpy is used instead of
// a cast pointer, here and in getRaw.
template <typename T> void putRaw(std::vector<char>& out, T v)
{
    const std::size_t at = out.size();
    out.resize(at + sizeof v);
    std::memcpy(out.data() + at, &v, sizeof v);
}

template <typename T> T getRaw(const char*& p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
    return v;
}

// Writes seven bits a byte, lowest first, with the high bit set while more follow: 300 becomes
// 0xAC 0x02, and anything below 128 takes one byte.
void putCount(std::vector<char>& out, std::uint64_t n)
{
    while (n >= 0x80) {
        out.push_back(char((n & 0x7f) | 0x80));
        n >>= 7;
    }
    out.push_back(char(n));
}

// Undoes putCount and leaves p behind the count: 0xAC 0x02 gives 44 + (2 << 7) = 300.
std::uint64_t getCount(const char*& p)
{
    std::uint64_t n = 0;
    for (int shift = 0;; shift += 7) {
        const auto b = static_cast<unsigned char>(*p++);
        n |= std::uint64_t(b & 0x7f) << shift;
        if (!(b & 0x80))
            return n;
    }
}

} // namespace

namespace {

// A block's size: large against a row, small against a long read.
constexpr std::size_t kBlockBytes = std::size_t(1) << 20;

} // namespace

// m_out points into m_blocks, so it has to be reset with them; the null makes the next startRow
// open a fresh block.
void PackedRows::clear()
{
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_out = nullptr;
    m_starts.clear();
    m_starts.shrink_to_fit();
    m_others.clear();
    m_others.shrink_to_fit();
}

qsizetype PackedRows::startRow(qsizetype count)
{
    // A row that would make the block grow starts a new one; a row larger
    // than a block gets a block of its own, grown as it is put.
    if (!m_out || m_out->size() + kBlockBytes / 16 > kBlockBytes) {
        // The full block gives back its unused tail before emplace_back, which may move the vector
        // objects and leave m_out dangling.
        if (m_out)
            m_out->shrink_to_fit();
        m_blocks.emplace_back();
        m_out = &m_blocks.back();
        m_out->reserve(kBlockBytes);
    }
    // A row starts at offset 983040 (1 MiB less 64 KiB) at most, so the offset fits the low 32
    // bits. Offset 1000 in the third block is stored as (2 << 32) | 1000.
    m_starts.push_back((std::uint64_t(m_blocks.size() - 1) << 32) | m_out->size());
    putCount(*m_out, std::uint64_t(count));
    return qsizetype(m_starts.size()) - 1;
}

qsizetype PackedRows::append(const QVariant* values, qsizetype count)
{
    const qsizetype row = startRow(count);
    for (qsizetype i = 0; i < count; ++i)
        put(values[i]);
    return row;
}

void PackedRows::addInvalid()
{
    m_out->push_back(Invalid);
}

// Both forms come back as a LongLong; only the room differs: 2147483647 takes 5 bytes with its
// tag, 2147483648 takes 9.
void PackedRows::addLongLong(qint64 n)
{
    std::vector<char>& out = *m_out;
    if (n >= INT32_MIN && n <= INT32_MAX) {
        out.push_back(LongLong4);
        putRaw<std::int32_t>(out, std::int32_t(n));
    } else {
        out.push_back(LongLong);
        putRaw<std::int64_t>(out, n);
    }
}

void PackedRows::addDouble(double d)
{
    m_out->push_back(Double);
    putRaw<double>(*m_out, d);
}

// One character above 0xff makes the whole text two bytes each: "5 €" takes 6 bytes after its tag
// and count, "5 é" only 3. The count is in UTF-16 units in both forms, not in bytes.
void PackedRows::addText(QStringView s)
{
    std::vector<char>& out = *m_out;
    const std::size_t n = std::size_t(s.size());
    const char16_t* chars = s.utf16();
    std::size_t wide = 0;
    while (wide < n && chars[wide] <= 0xff)
        ++wide;
    if (wide == n) {
        out.push_back(Latin1);
        putCount(out, n);
        const std::size_t at = out.size();
        out.resize(at + n);
        char* to = out.data() + at;
        for (std::size_t i = 0; i < n; ++i)
            to[i] = char(chars[i]);
    } else {
        out.push_back(Utf16);
        putCount(out, n);
        const std::size_t at = out.size();
        out.resize(at + 2 * n);
        std::memcpy(out.data() + at, chars, 2 * n);
    }
}

// The pointer holds only until the block grows or is cleared. The row number is not checked: it
// must be below size().
const char* PackedRows::rowStart(qsizetype row) const
{
    const std::uint64_t at = m_starts[std::size_t(row)];
    return m_blocks[std::size_t(at >> 32)].data() + (at & 0xffffffffu);
}

void PackedRows::put(const QVariant& v)
{
    std::vector<char>& out = *m_out;
    if (!v.isValid()) {
        out.push_back(Invalid);
        return;
    }
    const int type = v.typeId();
    // This catches a variant that holds no value of its type. A variant holding a null QString or
    // QByteArray is not null itself in Qt 6, hence the separate checks below.
    if (v.isNull()) {
        out.push_back(TypedNull);
        putRaw<std::int32_t>(out, type);
        return;
    }
    switch (type) {
    case QMetaType::Bool:
        out.push_back(v.toBool() ? True : False);
        return;
    case QMetaType::Int:
        out.push_back(Int);
        putRaw<std::int32_t>(out, v.toInt());
        return;
    case QMetaType::LongLong:
        addLongLong(v.toLongLong());
        return;
    case QMetaType::Double:
        addDouble(v.toDouble());
        return;
    case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(v.constData());
        // A null text differs from an empty one: kept as it is.
        if (s.isNull())
            break;
        addText(s);
        return;
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!d.isValid())
            break;
        out.push_back(Date);
        putRaw<std::int64_t>(out, d.toJulianDay());
        return;
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        if (!t.isValid())
            break;
        out.push_back(Time);
        putRaw<std::int32_t>(out, t.msecsSinceStartOfDay());
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // Milliseconds alone would lose a UTC, offset or zone setting, and take rebuilds local
        // time; such values are kept whole instead.
        if (!dt.isValid() || dt.timeSpec() != Qt::LocalTime)
            break;
        out.push_back(LocalTime);
        putRaw<std::int64_t>(out, dt.toMSecsSinceEpoch());
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray& b = *static_cast<const QByteArray*>(v.constData());
        if (b.isNull())
            break;
        out.push_back(Bytes);
        putCount(out, std::uint64_t(b.size()));
        out.insert(out.end(), b.begin(), b.end());
        return;
    }
    default:
        break;
    }
    // Reached by unlisted types and by each break above. The index is written before the push,
    // while the size is still the new element's position.
    out.push_back(Other);
    putCount(out, m_others.size());
    m_others.push_back(v);
}

// Returns the start of the next value without building this one; kept others stay in m_others, so
// only their index is passed over.
const char* PackedRows::skip(const char* p) const
{
    switch (*p++) {
    case TypedNull:
    case Int:
    case LongLong4:
    case Time:
        return p + 4;
    case LongLong:
    case Double:
    case Date:
    case LocalTime:
        return p + 8;
    case Latin1:
    case Bytes: {
        const std::uint64_t n = getCount(p);
        return p + n;
    }
    case Utf16: {
        const std::uint64_t n = getCount(p);
        return p + 2 * n;
    }
    case Other:
        getCount(p);
        return p;
    default:
        return p;
    }
}

// p is a copy, so the caller's position does not move; values calls skip for that.
QVariant PackedRows::take(const char* p) const
{
    switch (*p++) {
    case TypedNull:
        return QVariant(QMetaType(getRaw<std::int32_t>(p)));
    case False:
        return QVariant(false);
    case True:
        return QVariant(true);
    case Int:
        return QVariant(int(getRaw<std::int32_t>(p)));
    case LongLong4:
        return QVariant(qint64(getRaw<std::int32_t>(p)));
    case LongLong:
        return QVariant(qint64(getRaw<std::int64_t>(p)));
    case Double:
        return QVariant(getRaw<double>(p));
    case Latin1: {
        const auto n = qsizetype(getCount(p));
        return QVariant(QString::fromLatin1(p, n));
    }
    case Utf16: {
        const auto n = qsizetype(getCount(p));
        QString s(n, Qt::Uninitialized);
        // The characters may start at an odd address, so they are copied as bytes rather than read
        // as char16_t in place.
        std::memcpy(s.data(), p, std::size_t(2 * n));
        return QVariant(s);
    }
    case Date:
        return QVariant(QDate::fromJulianDay(getRaw<std::int64_t>(p)));
    case Time:
        return QVariant(QTime::fromMSecsSinceStartOfDay(getRaw<std::int32_t>(p)));
    case LocalTime:
        return QVariant(QDateTime::fromMSecsSinceEpoch(getRaw<std::int64_t>(p)));
    case Bytes: {
        const auto n = qsizetype(getCount(p));
        return QVariant(QByteArray(p, n));
    }
    case Other:
        return m_others[std::size_t(getCount(p))];
    default:
        return QVariant();
    }
}

// Columns have no offsets of their own: reaching column 5 skips five values, so reading a whole
// row this way costs more with each column, where values walks it once.
QVariant PackedRows::value(qsizetype row, qsizetype column) const
{
    const char* p = rowStart(row);
    const auto count = qsizetype(getCount(p));
    if (column < 0 || column >= count)
        return QVariant();
    for (qsizetype i = 0; i < column; ++i)
        p = skip(p);
    return take(p);
}

QVariantList PackedRows::values(qsizetype row, qsizetype column, qsizetype count) const
{
    QVariantList out;
    out.reserve(count);
    const char* p = rowStart(row);
    const auto stored = qsizetype(getCount(p));
    for (qsizetype i = 0; i < column && i < stored; ++i)
        p = skip(p);
    // Columns past the stored ones are filled with invalid variants, so the list has the length
    // asked for: three stored values read from column 2 with count 3 give one value and two
    // invalid ones.
    for (qsizetype i = column; i < column + count; ++i) {
        if (i < stored) {
            out.append(take(p));
            p = skip(p);
        } else {
            out.append(QVariant());
        }
    }
    return out;
}

} // namespace db
