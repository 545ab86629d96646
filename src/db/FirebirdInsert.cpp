/*
 * Runs a prepared INSERT that returns one whole-number key, by calling Firebird's client functions
 * on the attachment a Qt connection holds. prepare() fetches that handle, looks up the functions,
 * has the parameters and the key column described, and hands back nothing when a step fails. run()
 * turns the QVariant values into descriptors according to what was described, executes in a new
 * transaction, commits and reads the key. The descriptors point into storage owned by Impl, so
 * each run overwrites the values of the one before and two runs of one object must not overlap.
 */
#include "db/FirebirdInsert.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringList>
#include <QTime>

#include <ibase.h>

#include <type_traits>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

namespace db {
namespace {

// The client library's functions this file calls, looked up when a Firebird
// connection first prepares an insert. The module links no client library:
// a configuration that names MySQL never loads Firebird's. Qt's Firebird
// driver, loaded for a Firebird connection only, has loaded it by then; the
// look-up keeps it loaded (a counted reference, never given back).
struct Client
{
    // The pointer types follow the declarations in ibase.h, calling convention included. decltype
    // does not evaluate its operand, so naming the functions here creates no link dependency.
    decltype(&isc_dsql_allocate_statement) allocateStatement = nullptr;
    decltype(&isc_dsql_prepare) prepare = nullptr;
    decltype(&isc_dsql_describe_bind) describeBind = nullptr;
    decltype(&isc_dsql_execute2) execute = nullptr;
    decltype(&isc_dsql_free_statement) freeStatement = nullptr;
    decltype(&isc_start_transaction) startTransaction = nullptr;
    decltype(&isc_commit_transaction) commitTransaction = nullptr;
    decltype(&isc_rollback_transaction) rollbackTransaction = nullptr;
    decltype(&fb_interpret) interpret = nullptr;
    decltype(&isc_sqlcode) sqlcode = nullptr;
    decltype(&fb_cancel_operation) cancelOperation = nullptr;
};

// Null when the library or one of its functions is not there: the Qt
// driver then runs the inserts.
const Client* client()
{
    // Initialised by the first caller; the language makes concurrent first callers wait for it. A
    // failed look-up is remembered too and is not tried again in this process.
    static const std::optional<Client> found = []() -> std::optional<Client> {
#if defined(_WIN32)
        HMODULE library = nullptr;
        if (!GetModuleHandleExW(0, L"fbclient.dll", &library))
            library = LoadLibraryW(L"fbclient.dll");
        // By way of void (*)(), from which a cast to the function's real
        // type draws no warning.
        auto lookUp = [library](auto& function, const char* name) {
            using Function = std::remove_reference_t<decltype(function)>;
            function = library ? reinterpret_cast<Function>(
                                     reinterpret_cast<void (*)()>(GetProcAddress(library, name)))
                               : nullptr;
            return function != nullptr;
        };
#else
        // dlopen on a library that is already loaded returns the same handle with its count
        // raised. The versioned name goes first because the plain one is often installed with the
        // development files only.
        void* library = dlopen("libfbclient.so.2", RTLD_NOW);
        if (!library)
            library = dlopen("libfbclient.so", RTLD_NOW);
        auto lookUp = [library](auto& function, const char* name) {
            using Function = std::remove_reference_t<decltype(function)>;
            function = library ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
            return function != nullptr;
        };
#endif
        Client c;
        // The chain stops at the first missing name and leaves the later pointers null. Such a
        // partly filled table is dropped below, so callers need not test single pointers.
        const bool complete = lookUp(c.allocateStatement, "isc_dsql_allocate_statement") &&
                              lookUp(c.prepare, "isc_dsql_prepare") &&
                              lookUp(c.describeBind, "isc_dsql_describe_bind") &&
                              lookUp(c.execute, "isc_dsql_execute2") &&
                              lookUp(c.freeStatement, "isc_dsql_free_statement") &&
                              lookUp(c.startTransaction, "isc_start_transaction") &&
                              lookUp(c.commitTransaction, "isc_commit_transaction") &&
                              lookUp(c.rollbackTransaction, "isc_rollback_transaction") &&
                              lookUp(c.interpret, "fb_interpret") &&
                              lookUp(c.sqlcode, "isc_sqlcode") &&
                              lookUp(c.cancelOperation, "fb_cancel_operation");
        if (!complete)
            return std::nullopt;
        return c;
    }();
    return found ? &*found : nullptr;
}

constexpr unsigned short kDialect = SQL_DIALECT_V6;
constexpr short kCharsetNone = 0;

struct SqldaDeleter
{
    void operator()(XSQLDA* p) const { std::free(p); }
};
using Sqlda = std::unique_ptr<XSQLDA, SqldaDeleter>;

// XSQLDA ends in an array declared with one element, so the real size comes from XSQLDA_LENGTH; a
// count of 0 still gets one element. `sqln` is the capacity, while `sqld`, filled in by the
// library, is the number of variables described. Null when memory runs out.
Sqlda makeSqlda(int count)
{
    const int n = count < 1 ? 1 : count;
    auto* p = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n)));
    if (!p)
        return {};
    p->version = SQLDA_VERSION1;
    p->sqln = static_cast<ISC_SHORT>(n);
    return Sqlda(p);
}

// A status vector that reports an error starts with the tag 1 followed by a non-zero code. A code
// of 0 is success, even when a warning follows it.
bool failed(const ISC_STATUS* status)
{
    return status[0] == 1 && status[1] != 0;
}

// Each call writes one message and moves `cursor` on, until it returns 0. Only the local cursor
// moves, so the caller can still take the SQL code from the same vector afterwards.
QString statusText(const Client& fb, const ISC_STATUS* status)
{
    QStringList parts;
    char buffer[1024];
    const ISC_STATUS* cursor = status;
    while (fb.interpret(buffer, sizeof buffer, &cursor) > 0)
        parts << QString::fromUtf8(buffer);
    return parts.join(QLatin1Char(' '));
}

bool isIntegerType(short type)
{
    return type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64;
}

bool isTextType(short type)
{
    return type == SQL_TEXT || type == SQL_VARYING;
}

// The kinds of parameter this class binds; a blob, an array or a type of a
// later server version is left to the Qt driver.
bool bindable(short type)
{
    switch (type) {
    case SQL_TEXT:
    case SQL_VARYING:
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_BOOLEAN:
    case SQL_NULL:
        return true;
    default:
        return false;
    }
}

// Puts 10^exponent in `out`, or returns false when that exceeds 64 bits: 18 gives 10^18, but for
// 19 the test finds 10^18 above 922337203685477580 and stops. After false, `out` holds a smaller
// power that must not be used.
bool powerOfTen(int exponent, ISC_INT64& out)
{
    out = 1;
    for (int i = 0; i < exponent; ++i) {
        if (out > std::numeric_limits<ISC_INT64>::max() / 10)
            return false;
        out *= 10;
    }
    return true;
}

// What one parameter was described as when the statement was prepared; the
// descriptor itself is rewritten at every run.
struct Described
{
    short type = 0;
    short scale = 0;
    short subtype = 0;
};

// The storage of one parameter's value for one run.
struct Slot
{
    // The descriptor's data pointer selects the one value member in use for a run; the others may
    // still hold values of earlier runs.
    ISC_INT64 integer = 0;
    double real = 0;
    FB_BOOLEAN boolean = FB_FALSE;
    QByteArray text;
    // 0 for a value, -1 for null.
    ISC_SHORT indicator = 0;
};

} // namespace

struct FirebirdInsert::Impl
{
    const Client* fb = nullptr;
    isc_db_handle database = 0;
    isc_stmt_handle statement = 0;
    Sqlda in;
    Sqlda out;
    // `described` and `storage` have one element per parameter, in placeholder order. bind() puts
    // addresses of `storage` elements into `in`, so the vector must not be resized between binding
    // and executing.
    std::vector<Described> described;
    std::vector<Slot> storage;
    // The key column's type as described. prepare() overwrites the type in the descriptor itself,
    // and run() needs the original to choose the type of the QVariant it returns.
    short keyType = 0;
    ISC_INT64 key = 0;
    ISC_SHORT keyIndicator = 0;

    // The early returns in prepare() rely on this to drop a statement already allocated. A handle
    // of 0 means there is none, and `fb` may then be null as well.
    ~Impl()
    {
        if (statement) {
            ISC_STATUS_ARRAY status;
            fb->freeStatement(status, &statement, DSQL_drop);
        }
    }

    // The bytes are stored in the slot first, because the descriptor keeps only an address and a
    // length and both must stay valid until the execute. The low bit added to the type says that
    // the variable has a null indicator.
    void setText(XSQLVAR& var, Slot& slot, const QByteArray& bytes, short charset) const
    {
        slot.text = bytes;
        var.sqltype = SQL_TEXT | 1;
        var.sqlsubtype = charset;
        var.sqlscale = 0;
        var.sqllen = static_cast<ISC_SHORT>(slot.text.size());
        var.sqldata = slot.text.data();
    }

    // The number sent is value times 10^scale: 1250 with scale -2 stands for 12.50.
    void setInteger(XSQLVAR& var, Slot& slot, ISC_INT64 value, short scale) const
    {
        slot.integer = value;
        var.sqltype = SQL_INT64 | 1;
        var.sqlsubtype = 0;
        var.sqlscale = scale;
        var.sqllen = sizeof(ISC_INT64);
        var.sqldata = reinterpret_cast<ISC_SCHAR*>(&slot.integer);
    }

    void setReal(XSQLVAR& var, Slot& slot, double value) const
    {
        slot.real = value;
        var.sqltype = SQL_DOUBLE | 1;
        var.sqlsubtype = 0;
        var.sqlscale = 0;
        var.sqllen = sizeof(double);
        var.sqldata = reinterpret_cast<ISC_SCHAR*>(&slot.real);
    }

    // Binds `value` to parameter `i`. A value that does not fit the
    // parameter's kind exactly goes as text, so that the database converts
    // it and refuses what does not fit, as it would for the same literal.
    // False when the text is longer than a parameter can carry.
    bool bind(int i, const QVariant& value)
    {
        XSQLVAR& var = in->sqlvar[i];
        Slot& slot = storage[i];
        const Described& d = described[i];
        var.sqlind = &slot.indicator;
        // For a text parameter the described subtype carries the character set, which is handed
        // back with the value.
        const short textCharset = isTextType(d.type) ? d.subtype : kCharsetNone;
        auto asText = [&](const QString& s) {
            // The limit counts UTF-8 bytes, not characters, since `sqllen` is a signed 16-bit
            // number: 20000 times "é" makes 40000 bytes, more than 32767, and is refused.
            const QByteArray bytes = s.toUtf8();
            if (bytes.size() > std::numeric_limits<ISC_SHORT>::max())
                return false;
            setText(var, slot, bytes, textCharset);
            return true;
        };
        // Handled before the switch, as a QVariant can be null and still have a type. The
        // indicator alone makes the parameter null; the empty text only gives the descriptor a
        // valid type and address.
        if (value.isNull()) {
            slot.indicator = -1;
            setText(var, slot, {}, kCharsetNone);
            return true;
        }
        slot.indicator = 0;
        switch (value.typeId()) {
        case QMetaType::Bool:
            if (d.type == SQL_BOOLEAN) {
                slot.boolean = value.toBool() ? FB_TRUE : FB_FALSE;
                var.sqltype = SQL_BOOLEAN | 1;
                var.sqlsubtype = 0;
                var.sqlscale = 0;
                var.sqllen = sizeof(FB_BOOLEAN);
                var.sqldata = reinterpret_cast<ISC_SCHAR*>(&slot.boolean);
                return true;
            }
            // For a parameter that is not BOOLEAN a bool continues as a number: 1 or 0 in a
            // numeric column, "true" or "false" in a text column.
            [[fallthrough]];
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULong:
        case QMetaType::ULongLong: {
            const bool unsignedValue =
                value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong;
            // Above 2^63 - 1 the conversion to qint64 below would turn the value negative, so its
            // decimal digits are sent instead.
            if (unsignedValue && value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
                return asText(value.toString());
            const qint64 v = value.toLongLong();
            if (isIntegerType(d.type)) {
                // A scaled column stores a whole number of its smallest units: 12 for scale -2
                // gets factor 100 and goes as 1200 with scale -2. The bounds are divided by the
                // factor beforehand, because testing the product would come after the overflow.
                ISC_INT64 factor = 1;
                if (d.scale < 0 && (!powerOfTen(-d.scale, factor) ||
                                    v > std::numeric_limits<ISC_INT64>::max() / factor ||
                                    v < std::numeric_limits<ISC_INT64>::min() / factor))
                    return asText(value.toString());
                setInteger(var, slot, v * factor, d.scale < 0 ? d.scale : 0);
                return true;
            }
            if (d.type == SQL_FLOAT || d.type == SQL_DOUBLE || d.type == SQL_D_FLOAT) {
                setReal(var, slot, double(v));
                return true;
            }
            return asText(value.toString());
        }
        case QMetaType::Double:
        case QMetaType::Float: {
            const double v = value.toDouble();
            if (d.type == SQL_FLOAT || d.type == SQL_DOUBLE || d.type == SQL_D_FLOAT) {
                setReal(var, slot, v);
                return true;
            }
            // Infinity and NaN have no integer form and skip to the text below, as does a value
            // whose scaled form leaves the 64-bit range.
            if (isIntegerType(d.type) && std::isfinite(v)) {
                ISC_INT64 factor = 1;
                const int digits = d.scale < 0 ? -d.scale : 0;
                if (powerOfTen(digits, factor)) {
                    // Rounds to the digits the column has, where a plain cast would cut them off:
                    // 12.346 at scale -2 becomes 1234.6, then 1235, sent with scale -2.
                    const double scaled = std::round(v * double(factor));
                    // Inside the 64-bit range (2^63 itself is not).
                    if (scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0) {
                        setInteger(var, slot, ISC_INT64(scaled), short(-digits));
                        return true;
                    }
                }
            }
            // 17 significant digits are enough to give back the same double when the text is read
            // again.
            return asText(QString::number(v, 'g', 17));
        }
        case QMetaType::QDate:
            return asText(value.toDate().toString(QStringLiteral("yyyy-MM-dd")));
        case QMetaType::QTime:
            return asText(value.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
        case QMetaType::QDateTime:
            return asText(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")));
        // Bytes go unchanged, without the UTF-8 conversion that asText does, so the length test is
        // repeated here.
        case QMetaType::QByteArray:
            if (value.toByteArray().size() > std::numeric_limits<ISC_SHORT>::max())
                return false;
            setText(var, slot, value.toByteArray(), textCharset);
            return true;
        default:
            return asText(value.toString());
        }
    }
};

FirebirdInsert::FirebirdInsert(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

FirebirdInsert::~FirebirdInsert() = default;

namespace {

// Returns 0 for a closed connection, another driver or a handle of unexpected size. The size test
// has to come before the memcpy, which would otherwise read past the QVariant's data.
isc_db_handle attachmentHandle(const QSqlDatabase& database)
{
    if (!database.isOpen() || !database.driver())
        return 0;
    // The driver hands out its attachment handle as a value of the client
    // library's handle type (Qt registers it under the name of the integer
    // type it is).
    const QVariant handle = database.driver()->handle();
    if (database.driverName() != QLatin1String("QIBASE") || !handle.isValid() ||
        handle.metaType().sizeOf() != int(sizeof(isc_db_handle)))
        return 0;
    isc_db_handle attached = 0;
    std::memcpy(&attached, handle.constData(), sizeof(isc_db_handle));
    return attached;
}

} // namespace

unsigned long FirebirdInsert::attachment(const QSqlDatabase& database)
{
    // A number on 64-bit systems, a pointer on 32-bit ones.
    const isc_db_handle handle = attachmentHandle(database);
    static_assert(sizeof(handle) <= sizeof(unsigned long));
    // Starts at zero because the handle may be narrower: with a 4-byte handle and an 8-byte long,
    // the remaining bytes stay 0 and equal handles give equal numbers.
    unsigned long id = 0;
    std::memcpy(&id, &handle, sizeof(handle));
    return id;
}

std::unique_ptr<FirebirdInsert> FirebirdInsert::prepare(const QSqlDatabase& database,
                                                        const QString& sql)
{
    auto impl = std::make_unique<Impl>();
    impl->database = attachmentHandle(database);
    // The library is looked up only for a valid Firebird attachment, so connections of other
    // drivers do not load it.
    impl->fb = impl->database ? client() : nullptr;
    if (!impl->fb)
        return {};
    const Client& fb = *impl->fb;

    ISC_STATUS_ARRAY status;
    if (fb.allocateStatement(status, &impl->database, &impl->statement)) {
        impl->statement = 0;
        return {};
    }
    impl->out = makeSqlda(1);
    // Room for 8 parameters is a first guess; describing tells the real number.
    impl->in = makeSqlda(8);
    if (!impl->out || !impl->in)
        return {};
    // Preparing needs a transaction; the statement outlives it.
    isc_tr_handle transaction = 0;
    if (fb.startTransaction(status, &transaction, 1, &impl->database, 0, nullptr))
        return {};
    const QByteArray text = sql.toUtf8();
    // The statement is described in one go: prepare fills `out` with the returned columns,
    // describeBind fills `in` with the parameters.
    bool ok = !fb.prepare(status, &transaction, &impl->statement, 0, text.constData(), kDialect,
                          impl->out.get()) &&
              !fb.describeBind(status, &impl->statement, kDialect, impl->in.get());
    // `sqld` gives the full count even when the array was too small. With 12 parameters and room
    // for 8, a descriptor for 12 is made and described again.
    if (ok && impl->in->sqld > impl->in->sqln) {
        impl->in = makeSqlda(impl->in->sqld);
        ok = impl->in && !fb.describeBind(status, &impl->statement, kDialect, impl->in.get());
    }
    ISC_STATUS_ARRAY endStatus;
    // Ends the transaction whether or not the statement was prepared. `ok` already holds the
    // outcome of the prepare, and the commit reports into a vector of its own.
    fb.commitTransaction(endStatus, &transaction);
    if (!ok || failed(endStatus))
        return {};

    // One key column of a whole-number type.
    if (impl->out->sqld != 1)
        return {};
    XSQLVAR& keyVar = impl->out->sqlvar[0];
    // The low bit of a described type only says whether null is allowed; it is cleared before
    // comparing with the SQL_ constants.
    impl->keyType = static_cast<short>(keyVar.sqltype & ~1);
    if (!isIntegerType(impl->keyType) || keyVar.sqlscale != 0)
        return {};
    // Asks for the key as 64 bits whatever its column width, so one buffer serves all three
    // integer types. The addresses stay valid when `impl` is moved below, since only the pointer
    // moves and not the Impl.
    keyVar.sqltype = SQL_INT64 | 1;
    keyVar.sqllen = sizeof(ISC_INT64);
    keyVar.sqldata = reinterpret_cast<ISC_SCHAR*>(&impl->key);
    keyVar.sqlind = &impl->keyIndicator;

    const int count = impl->in->sqld;
    // Lowers the capacity to the number of parameters, for instance from 8 to 3, with 1 as the
    // minimum.
    impl->in->sqln = static_cast<ISC_SHORT>(count < 1 ? 1 : count);
    impl->described.resize(count);
    impl->storage.resize(count);
    for (int i = 0; i < count; ++i) {
        const XSQLVAR& var = impl->in->sqlvar[i];
        Described& d = impl->described[i];
        d.type = static_cast<short>(var.sqltype & ~1);
        d.scale = var.sqlscale;
        d.subtype = var.sqlsubtype;
        // Decided here, before a row is sent, so the caller can choose the Qt driver once for the
        // whole statement.
        if (!bindable(d.type))
            return {};
    }
    return std::unique_ptr<FirebirdInsert>(new FirebirdInsert(std::move(impl)));
}

// `key` is written only on success. On failure `error` has the text, plus the native code when the
// client library reported the failure.
bool FirebirdInsert::run(const QVariantList& binds, QVariant& key, StatementError& error)
{
    Impl& d = *m_impl;
    const Client& fb = *d.fb;
    // Nothing is sent before the transaction starts: a failure up to the
    // commit leaves nothing behind (the server rolls back the transaction
    // of an attachment that went), only a failed commit may have stored it.
    error.mayHaveTakenEffect = false;
    if (binds.size() != qsizetype(d.described.size())) {
        error.text = QStringLiteral("De opdracht heeft %1 parameters, er zijn %2 waarden gegeven")
                         .arg(d.described.size())
                         .arg(binds.size());
        return false;
    }
    // Binds everything before the transaction starts, so a value that is too long needs no
    // rollback. The message counts from 1: index 0 is reported as value 1.
    for (int i = 0; i < int(binds.size()); ++i) {
        if (!d.bind(i, binds.at(i))) {
            error.text = QStringLiteral("Waarde %1 is te lang").arg(i + 1);
            return false;
        }
    }
    auto failedWith = [&](const ISC_STATUS* status) {
        error.text = statusText(fb, status);
        error.nativeCode = int(fb.sqlcode(status));
        return false;
    };
    ISC_STATUS_ARRAY status;
    isc_tr_handle transaction = 0;
    // No parameter block is passed, so the transaction gets Firebird's default properties.
    if (fb.startTransaction(status, &transaction, 1, &d.database, 0, nullptr))
        return failedWith(status);
    // `in` has at least one element even for a statement without parameters, and that element
    // describes nothing; null is passed instead.
    XSQLDA* in = d.described.empty() ? nullptr : d.in.get();
    if (fb.execute(status, &transaction, &d.statement, kDialect, in, d.out.get())) {
        // The message is taken before the rollback, which reports into its own vector, so the
        // caller sees why the insert failed and not how the rollback went.
        failedWith(status);
        ISC_STATUS_ARRAY rollbackStatus;
        fb.rollbackTransaction(rollbackStatus, &transaction);
        return false;
    }
    if (fb.commitTransaction(status, &transaction)) {
        error.mayHaveTakenEffect = true;
        failedWith(status);
        ISC_STATUS_ARRAY rollbackStatus;
        // A failed commit can leave the transaction open with its handle still set; without the
        // rollback it would stay open on the attachment.
        if (transaction)
            fb.rollbackTransaction(rollbackStatus, &transaction);
        return false;
    }
    // The indicator must be tested first, as `key` holds no meaningful value for a null. SMALLINT
    // and INTEGER keys fit an int, BIGINT keys need a qlonglong.
    if (d.keyIndicator < 0)
        key = QVariant();
    else if (d.keyType == SQL_INT64)
        key = QVariant(qlonglong(d.key));
    else
        key = QVariant(int(d.key));
    return true;
}

bool cancelFirebirdOperation(void* attachment)
{
    const Client* fb = client();
    if (!fb)
        return false;
    ISC_STATUS_ARRAY status;
    return fb->cancelOperation(status, static_cast<isc_db_handle*>(attachment), fb_cancel_abort) ==
           0;
}

} // namespace db
