/*
 * Builds the connection, tables, fields and handlers in the constructor, which ends by configuring
 * the connection. A call then opens the connection and after it a declaration: openDeclaration
 * resets the tables, opens the declaration's row and its details, makes sure of a totals row and
 * links the details. From there table events run the handlers, which stamp the declarant on a
 * line, work out the shown total and raise the change flags, while signals carry states and
 * reports to the listener. The methods share the declaration ID, the kept set-up failure and the
 * changed-lines flag.
 */
#include "data/TDataModule1.h"

#include "config/ConnectionSetup.h"
#include "core/Errors.h"
#include "data/Fill.h"
#include "data/ModuleState.h"
#include "data/Totals.h"
#include "db/Connection.h"
#include "db/FailureReporter.h"

#include <QMetaMethod>
#include <QtGlobal>

#include <utility>

namespace data {

namespace {

constexpr std::uint16_t DeclarationYear = 2017;
// Given to the amount columns only; NR and ID are integers too but get no display format.
const char* const AmountFormat = "#,0";

// A static inside a function is made at its first use, so a replacement can be installed at any
// time, even before a data module exists. It is returned by reference so that the setter can
// overwrite it.
TDataModule1::ConnectionConfigurer& configurer()
{
    static TDataModule1::ConnectionConfigurer c = [](config::ConnectionTarget& target,
                                                     std::uint16_t year) {
        config::ConfigureerConnectie(target, year);
    };
    return c;
}

} // namespace

// Works from the next InitDatabaseComponenten on, so it has to come before the data module is
// constructed to affect the set-up there. The previous function is returned for the caller to put
// back. An empty function is accepted: the connection is then linked but not configured.
TDataModule1::ConnectionConfigurer
TDataModule1::setConnectionConfigurer(ConnectionConfigurer configurer_)
{
    ConnectionConfigurer previous = std::move(configurer());
    configurer() = std::move(configurer_);
    return previous;
}

// Makes stored columns only (FieldKind::Data). `component` becomes the field's name and `column`
// the database column, so the two strings differ for each field. A null format leaves the display
// format unset.
db::Field* TDataModule1::field(db::DataSet* dataSet, const char* component, const char* column,
                               db::FieldType type, int size, const char* format)
{
    auto* f = new db::Field(dataSet, QString::fromLatin1(column), type, size, db::FieldKind::Data,
                            QString::fromLatin1(component));
    if (format)
        f->setDisplayFormat(QString::fromLatin1(format));
    return f;
}

TDataModule1::TDataModule1(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DataModule1"));
    using db::FieldType;

    // The components in the declared order: InitDatabaseComponenten walks
    // them in this order.
    DtSrc_OntvRente = new db::DataSource(this);
    DtSrc_OntvRente->setObjectName(QStringLiteral("DtSrc_OntvRente"));
    Tbl_Ontv = new db::Table(this);
    Tbl_Ontv->setObjectName(QStringLiteral("Tbl_Ontv"));
    Tbl_Belastingplichtige = new db::Table(this);
    Tbl_Belastingplichtige->setObjectName(QStringLiteral("Tbl_Belastingplichtige"));
    DtSrc_Belastingplichtige = new db::DataSource(this);
    DtSrc_Belastingplichtige->setObjectName(QStringLiteral("DtSrc_Belastingplichtige"));
    Tbl_Totalen = new db::Table(this);
    Tbl_Totalen->setObjectName(QStringLiteral("Tbl_Totalen"));
    DtSrc_Totalen = new db::DataSource(this);
    DtSrc_Totalen->setObjectName(QStringLiteral("DtSrc_Totalen"));
    Qry_Totalen = new db::Query(this);
    Qry_Totalen->setObjectName(QStringLiteral("Qry_Totalen"));
    Tbl_B_EindTotalen = new db::Table(this);
    Tbl_B_EindTotalen->setObjectName(QStringLiteral("Tbl_B_EindTotalen"));
    Tbl_P_EindTotalen = new db::Table(this);
    Tbl_P_EindTotalen->setObjectName(QStringLiteral("Tbl_P_EindTotalen"));
    // Created after the tables, which is why InitDatabaseComponenten looks for the connection in a
    // pass of its own before it links anything.
    QorIBConnection = new QorConnection(this);
    QorIBConnection->setObjectName(QStringLiteral("QorIBConnection"));

    // Table Ontvangen: the lines of both declarants of all declarations.
    Tbl_Ontv->setTableName(QStringLiteral("Ontvangen"));
    Tbl_OntvNR = field(Tbl_Ontv, "Tbl_OntvNR", "NR", FieldType::Integer);
    Tbl_OntvID = field(Tbl_Ontv, "Tbl_OntvID", "ID", FieldType::Integer);
    Tbl_OntvCAT = field(Tbl_Ontv, "Tbl_OntvCAT", "CAT", FieldType::String, 1);
    Tbl_OntvOMSCHRIJVING =
        field(Tbl_Ontv, "Tbl_OntvOMSCHRIJVING", "OMSCHRIJVING", FieldType::String, 50);
    Tbl_OntvBEDRAG =
        field(Tbl_Ontv, "Tbl_OntvBEDRAG", "BEDRAG", FieldType::Integer, 0, AmountFormat);
    Tbl_OntvAANGEVER = field(Tbl_Ontv, "Tbl_OntvAANGEVER", "AANGEVER", FieldType::String, 1);

    // Table Belplichtige: the host's declaration rows, read only.
    Tbl_Belastingplichtige->setTableName(QStringLiteral("Belplichtige"));
    Tbl_BelastingplichtigeID =
        field(Tbl_Belastingplichtige, "Tbl_BelastingplichtigeID", "ID", FieldType::Integer);
    Tbl_BelastingplichtigeID->setReadOnly(true);
    Tbl_BelastingplichtigeCORRESP_NAAM =
        field(Tbl_Belastingplichtige, "Tbl_BelastingplichtigeCORRESP_NAAM", "CORRESP_NAAM",
              FieldType::String, 30);
    Tbl_BelastingplichtigeP_NAAM = field(Tbl_Belastingplichtige, "Tbl_BelastingplichtigeP_NAAM",
                                         "P_NAAM", FieldType::String, 30);
    Tbl_BelastingplichtigeFISCAAL_PARTNER =
        field(Tbl_Belastingplichtige, "Tbl_BelastingplichtigeFISCAAL_PARTNER", "FISCAAL_PARTNER",
              FieldType::String, 1);

    // TotOntvangen / P_TotOntvangen: the category totals of the declaration.
    Tbl_Totalen->setTableName(QStringLiteral("TotOntvangen"));
    Tbl_TotalenNR = field(Tbl_Totalen, "Tbl_TotalenNR", "NR", FieldType::Integer);
    Tbl_TotalenID = field(Tbl_Totalen, "Tbl_TotalenID", "ID", FieldType::Integer);
    Tbl_TotalenT_CAT1 =
        field(Tbl_Totalen, "Tbl_TotalenT_CAT1", "T_CAT1", FieldType::Integer, 0, AmountFormat);
    Tbl_TotalenT_CAT2 =
        field(Tbl_Totalen, "Tbl_TotalenT_CAT2", "T_CAT2", FieldType::Integer, 0, AmountFormat);
    Tbl_TotalenT_CAT3 =
        field(Tbl_Totalen, "Tbl_TotalenT_CAT3", "T_CAT3", FieldType::Integer, 0, AmountFormat);
    Tbl_TotalenT_CAT4 =
        field(Tbl_Totalen, "Tbl_TotalenT_CAT4", "T_CAT4", FieldType::Integer, 0, AmountFormat);
    Tbl_TotalenONTVANGEN = field(Tbl_Totalen, "Tbl_TotalenONTVANGEN", "ONTVANGEN",
                                 FieldType::Integer, 0, AmountFormat);
    Tbl_TotalenAANGEVER =
        field(Tbl_Totalen, "Tbl_TotalenAANGEVER", "AANGEVER", FieldType::String, 1);
    // Built directly because field() makes data columns only. This one has no column in the table:
    // Tbl_TotalenCalcFields gives it its value.
    Tbl_TotalenCALC_TOTAAL =
        new db::Field(Tbl_Totalen, QStringLiteral("CALC_TOTAAL"), FieldType::Integer, 0,
                      db::FieldKind::Calculated, QStringLiteral("Tbl_TotalenCALC_TOTAAL"));
    Tbl_TotalenCALC_TOTAAL->setDisplayFormat(QString::fromLatin1(AmountFormat));

    // B_Totalen / P_Totalen: the host's end totals; the module writes one column.
    Tbl_B_EindTotalen->setTableName(QStringLiteral("B_Totalen"));
    Tbl_B_EindTotalenNR = field(Tbl_B_EindTotalen, "Tbl_B_EindTotalenNR", "NR", FieldType::Integer);
    Tbl_B_EindTotalenNR->setReadOnly(true);
    Tbl_B_EindTotalenID = field(Tbl_B_EindTotalen, "Tbl_B_EindTotalenID", "ID", FieldType::Integer);
    Tbl_B_EindTotalenGERESTITUEERDE = field(Tbl_B_EindTotalen, "Tbl_B_EindTotalenGERESTITUEERDE",
                                            "GERESTITUEERDE", FieldType::Integer, 0, AmountFormat);
    Tbl_P_EindTotalen->setTableName(QStringLiteral("P_Totalen"));
    Tbl_P_EindTotalenNR = field(Tbl_P_EindTotalen, "Tbl_P_EindTotalenNR", "NR", FieldType::Integer);
    Tbl_P_EindTotalenNR->setReadOnly(true);
    Tbl_P_EindTotalenID = field(Tbl_P_EindTotalen, "Tbl_P_EindTotalenID", "ID", FieldType::Integer);
    Tbl_P_EindTotalenGERESTITUEERDE = field(Tbl_P_EindTotalen, "Tbl_P_EindTotalenGERESTITUEERDE",
                                            "GERESTITUEERDE", FieldType::Integer, 0, AmountFormat);

    // Data sources and links, as designed.
    DtSrc_OntvRente->setDataSet(Tbl_Ontv);
    DtSrc_Belastingplichtige->setDataSet(Tbl_Belastingplichtige);
    DtSrc_Totalen->setDataSet(Tbl_Totalen);
    for (db::DataSet* detail :
         {static_cast<db::DataSet*>(Tbl_Ontv), static_cast<db::DataSet*>(Tbl_Totalen),
          static_cast<db::DataSet*>(Tbl_B_EindTotalen),
          static_cast<db::DataSet*>(Tbl_P_EindTotalen)}) {
        detail->setMasterSource(DtSrc_Belastingplichtige);
        detail->setMasterFields(QStringLiteral("ID"));
    }
    // The declaration row only: its details then never start on another one.
    Tbl_Belastingplichtige->setHandler(db::DataSetEvent::BeforeOpen, [this](db::DataSet& ds) {
        // Reads m_declarationId at the moment of opening, not now. The ID must therefore be set
        // before the table opens; setting it afterwards has no effect until the next open.
        ds.setRange(QStringLiteral("ID"), QVariant(qint64(m_declarationId)));
    });
    // InitDatabaseComponenten sets the same link again, but only once the configuration has
    // succeeded. When that throws, this earlier link is the one that stays.
    for (db::DataSet* ds :
         {static_cast<db::DataSet*>(Tbl_Ontv), static_cast<db::DataSet*>(Tbl_Belastingplichtige),
          static_cast<db::DataSet*>(Tbl_Totalen), static_cast<db::DataSet*>(Qry_Totalen),
          static_cast<db::DataSet*>(Tbl_B_EindTotalen),
          static_cast<db::DataSet*>(Tbl_P_EindTotalen)})
        ds->setConnection(QorIBConnection);

    // Handlers.
    using std::placeholders::_1;
    Tbl_Ontv->setHandler(db::DataSetEvent::NewRecord,
                         std::bind(&TDataModule1::Tbl_OntvNewRecord, this, _1));
    Tbl_Ontv->setHandler(db::DataSetEvent::BeforePost,
                         std::bind(&TDataModule1::Tbl_OntvBeforePost, this, _1));
    Tbl_Ontv->setHandler(db::DataSetEvent::AfterInsert,
                         std::bind(&TDataModule1::Tbl_OntvAfterInsert, this, _1));
    Tbl_Ontv->setHandler(db::DataSetEvent::AfterEdit,
                         std::bind(&TDataModule1::Tbl_OntvAfterEdit, this, _1));
    Tbl_Ontv->setHandler(db::DataSetEvent::AfterPost,
                         std::bind(&TDataModule1::Tbl_OntvAfterPost, this, _1));
    Tbl_Ontv->setHandler(db::DataSetEvent::AfterDelete,
                         std::bind(&TDataModule1::Tbl_OntvAfterDelete, this, _1));
    Tbl_Totalen->setHandler(db::DataSetEvent::CalcFields,
                            std::bind(&TDataModule1::Tbl_TotalenCalcFields, this, _1));
    Tbl_Totalen->setHandler(db::DataSetEvent::NewRecord,
                            std::bind(&TDataModule1::Tbl_OntvNewRecord, this, _1));
    // Qt does not support exceptions that leave a slot, so both state-change slots run inside
    // guarded, which reports a failure and ends it there.
    connect(DtSrc_OntvRente, &db::DataSource::stateChanged, this,
            [this]() { guarded([this]() { DtSrc_OntvRenteStateChange(); }); });
    connect(DtSrc_Totalen, &db::DataSource::stateChanged, this,
            [this]() { guarded([this]() { DtSrc_OntvRenteStateChange(); }); });

    try {
        // Has to be the last step: InitDatabaseComponenten walks the children and reads each
        // table's name, so all components must exist and carry their names by now.
        DataModuleCreate();
    } catch (...) {
        // The exception is kept, not passed on: one that left the constructor would destroy the
        // object, and openConnection needs it later to repeat the report.
        m_setupFailure = std::current_exception();
        m_setupFailureJustReported = true;
        db::reportFailure(m_setupFailure);
    }
}

bool TDataModule1::connectionLost() const
{
    return !QorIBConnection->connected() || QorIBConnection->lost();
}

void TDataModule1::openConnection()
{
    if (m_setupFailure) {
        // exchange reads the flag and clears it in one step. After a failed creation the first
        // call finds true and stays quiet, since the constructor has just reported; the second
        // call finds false and reports the kept failure again. Both end in the Abort below.
        if (!std::exchange(m_setupFailureJustReported, false))
            db::reportFailure(m_setupFailure);
        throw core::Abort();
    }
    m_setupFailureJustReported = false;
    try {
        QorIBConnection->open();
    } catch (const std::exception& e) {
        // Goes through data::DataModule1 and not through this object, so the text reaches
        // errorMessage only when that pointer is set; otherwise it goes to qCritical.
        data::showErrorMessage(QStringLiteral("Fout: Openen database\n") +
                               QString::fromStdString(core::innermostMessage(e)));
        throw core::Abort();
    }
}

// Closing is done in the body because a state change calls back into this object. Once the QObject
// base deletes the children, the members of this class are already gone.
TDataModule1::~TDataModule1()
{
    // The tables go before the connection they use.
    for (db::DataSet* ds : findChildren<db::DataSet*>(Qt::FindDirectChildrenOnly))
        ds->close();
    QorIBConnection->close();
}

// The four details close before the master they hang under.
void TDataModule1::closeAllTables()
{
    std::exception_ptr first;
    for (db::Table* table :
         {Tbl_Ontv, Tbl_Totalen, Tbl_B_EindTotalen, Tbl_P_EindTotalen, Tbl_Belastingplichtige}) {
        try {
            table->close();
        } catch (...) {
            // Only the first failure is kept. If Tbl_Ontv and Tbl_B_EindTotalen both fail to
            // close, the caller gets the one of Tbl_Ontv, after all five tables have been tried.
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

// A failed closeAllTables is held back until the settings are restored, so the caller sees the
// failure with filter, table name, indexes and links already back in place. m_declarationId and
// m_linesChanged are left as they are.
void TDataModule1::resetToInitialState()
{
    std::exception_ptr first;
    try {
        closeAllTables();
    } catch (...) {
        first = std::current_exception();
    }
    Qry_Totalen->close();
    Tbl_Ontv->setFiltered(false);
    Tbl_Ontv->setFilter(QString());
    // A call for the partner leaves P_TotOntvangen here. openDeclaration relies on the name being
    // TotOntvangen again until it chooses one itself.
    Tbl_Totalen->setTableName(QStringLiteral("TotOntvangen"));
    for (db::Table* detail : {Tbl_Ontv, Tbl_Totalen, Tbl_B_EindTotalen, Tbl_P_EindTotalen}) {
        detail->setIndexName(QString());
        detail->setMasterSource(DtSrc_Belastingplichtige);
        detail->setMasterFields(QStringLiteral("ID"));
    }
    if (first)
        std::rethrow_exception(first);
}

namespace {

// A closed detail gets its index before it opens when the database knows
// that index, so that the open reads its rows once, in that order, instead
// of in key order and at once again in the index's order (on Firebird the
// key-order read of a declaration's lines walked the key index of the whole
// table, see the README's measurements). An index the database does not know
// is left to the relation below, which reports it as it always did; a
// failed look-up is met again, and reported, by the open that follows.
void setIndexBeforeOpen(db::Table* table, const QString& index)
{
    // An open table is left alone, as the gain lies in the first read. Without an open connection
    // the index cannot be looked up.
    db::Connection* connection = table->connection();
    if (table->active() || !connection || !connection->connected())
        return;
    try {
        // The columns are not used; the call is made for its exception. If it throws a
        // DatabaseError, the index name stays unset and the table opens without it.
        connection->indexColumns(table->tableName(), index);
    } catch (const core::DatabaseError&) {
        return;
    }
    table->setIndexName(index);
}

} // namespace

bool TDataModule1::openDeclaration(std::int32_t declarant, std::int32_t declarationId)
{
    // Stands outside the try blocks: when a table fails to close, the exception leaves this method
    // before the new declaration ID or totals table name is set.
    resetToInitialState();
    // Must come before Tbl_Belastingplichtige opens, because its BeforeOpen handler takes the
    // range from this member.
    m_declarationId = declarationId;
    // Declarant 2 gives the filter "Aangever = 2", the table P_TotOntvangen and the index
    // INDEX_P_TOTONTVANGEN. Any other number takes the TotOntvangen names, while the filter still
    // uses the number itself.
    const bool partner = declarant == 2;
    data::TotalenTabelNaam =
        partner ? QStringLiteral(" P_TotOntvangen ") : QStringLiteral(" TotOntvangen ");
    bool found = true;
    // Used twice: to set an index before a table opens and again for the links at the end.
    // Tbl_Totalen must stay the second entry, since its index is fetched below as indexes[1].
    const std::pair<db::Table*, QString> indexes[] = {
        {Tbl_Ontv, QStringLiteral("Index_Ontvangen")},
        {Tbl_Totalen,
         partner ? QStringLiteral("INDEX_P_TOTONTVANGEN") : QStringLiteral("INDEX_TOTONTVANGEN")},
        {Tbl_B_EindTotalen, QStringLiteral("INDEX_B_TOTALEN")},
        {Tbl_P_EindTotalen, QStringLiteral("INDEX_P_TOTALEN")}};

    // One try for all the opens: the first failure skips the rest, so a failing Tbl_Ontv leaves
    // both end-total tables closed with a single report. It does not change `found`; the search
    // for the row decides that.
    try {
        // The master opens first, so that its details have a current row to take their ID from.
        Tbl_Belastingplichtige->open();
        // The filter is in place before the open, so the other declarant's lines are not shown
        // even briefly.
        Tbl_Ontv->setFilter(QStringLiteral("Aangever = %1").arg(declarant));
        Tbl_Ontv->setFiltered(true);
        // Tbl_Totalen has to wait: it still carries the name TotOntvangen from the reset, and for
        // the partner the look-up would search that table for an index of P_TotOntvangen.
        for (const auto& [detail, index] : indexes)
            if (detail != Tbl_Totalen)
                setIndexBeforeOpen(detail, index);
        Tbl_Ontv->open();
        Tbl_B_EindTotalen->open();
        Tbl_P_EindTotalen->open();
    } catch (const std::exception& e) {
        reportError(QStringLiteral("Fout: Openen tabellen \n\r") +
                    QString::fromStdString(core::innermostMessage(e)));
    }

    Tbl_Belastingplichtige->setKey();
    // Between setKey and gotoKey this value is the key to search for, not a change to the row. The
    // range set at opening already limits the table to this ID, so the search fails when the
    // declaration has no row.
    Tbl_BelastingplichtigeID->setValue(declarationId);
    if (!Tbl_Belastingplichtige->gotoKey()) {
        reportError(QStringLiteral("Kan record niet vinden"));
        found = false;
    }

    Tbl_Totalen->setTableName(partner ? QStringLiteral("P_TotOntvangen")
                                      : QStringLiteral("TotOntvangen"));
    // Possible only now that the final table name is set, because the index is looked up under
    // that name.
    setIndexBeforeOpen(Tbl_Totalen, indexes[1].second);
    Tbl_Totalen->open();
    // Without the declaration there is no ID to give a totals row. A row
    // made now holds the lines' totals before anything shows or copies it:
    // an empty one would show 0 beside the lines, and a close without a
    // change would copy that 0 over the stored end total.
    if (found) {
        const std::int32_t id = std::int32_t(Tbl_BelastingplichtigeID->value().toLongLong());
        data::Fill(Tbl_Totalen, id,
                   [&] { data::recomputeCategoryTotals(declarant, declarationId); });
        // Totals rows the declaration holds twice (stored so before) may
        // disagree, and only one of them is shown and copied: all of them
        // get the lines' totals, as a recomputation gives every one.
        if (Tbl_Totalen->active() && Tbl_Totalen->recordCount() > 1) {
            try {
                data::underDeclarationLock(*Tbl_Totalen, id, [&] {
                    data::recomputeCategoryTotals(declarant, declarationId);
                });
                // The recomputation changes the rows by SQL, outside this table, so the rows
                // already fetched are read again. This happens after the lock has been given up.
                Tbl_Totalen->refresh();
            } catch (const std::exception& e) {
                // Only reported: `found` stays true and the declaration still opens, with the
                // totals as they were read.
                data::showErrorMessage(
                    QStringLiteral("Fout in berekening Gerestitueerde bedragen\n") +
                    QString::fromStdString(core::innermostMessage(e)));
            }
        }
    }

    try {
        // Sets every index again, also those set before opening. An index that was left out there
        // because the look-up failed is met here, and its failure ends the loop and makes the
        // result false.
        for (const auto& [detail, index] : indexes) {
            detail->setIndexName(index);
            detail->setMasterSource(DtSrc_Belastingplichtige);
            detail->setMasterFields(QStringLiteral("ID"));
        }
    } catch (const std::exception& e) {
        reportError(QStringLiteral("Fout in relatie \n\r") +
                    QString::fromStdString(core::innermostMessage(e)));
        found = false;
    }
    // A declaration that was not found or not linked shows no lines and
    // takes none: nothing of another declaration may be shown or changed.
    if (!found)
        for (db::Table* table : {Tbl_Ontv, Tbl_Totalen, Tbl_B_EindTotalen, Tbl_P_EindTotalen})
            table->close();
    // On false the four details are closed, but Tbl_Belastingplichtige is not among them and
    // m_declarationId keeps the requested ID.
    return found;
}

// For code that Qt calls, where no caller could catch. The exception ends here after its report,
// so whoever runs a handler this way cannot tell that it failed.
void TDataModule1::guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (...) {
        db::reportFailure(std::current_exception());
    }
}

void TDataModule1::DataModuleCreate()
{
    InitDatabaseComponenten(DeclarationYear);
}

void TDataModule1::InitDatabaseComponenten(std::uint16_t jaar)
{
    db::Connection* connection = nullptr;
    for (QObject* child : children()) {
        if (auto* c = qobject_cast<db::Connection*>(child)) {
            connection = c;
            // db::Connection and ConnectionTarget are separate bases of QorConnection, so only
            // dynamic_cast gets from one to the other. A connection that is no ConnectionTarget,
            // or an empty configurer, skips the configuration but not the linking below.
            if (auto* target = dynamic_cast<config::ConnectionTarget*>(c); target && configurer())
                configurer()(*target, jaar);
            break;
        }
    }
    // The tables the window opens (the totals table under either name), whose
    // catalog facts the connection reads together at the first call.
    QStringList tables{QStringLiteral("P_TotOntvangen")};
    for (QObject* child : children()) {
        if (auto* table = qobject_cast<db::Table*>(child)) {
            // Tbl_Totalen is named TotOntvangen during creation, which is why P_TotOntvangen was
            // put in by hand. The list then holds six names: that one, Ontvangen, Belplichtige,
            // TotOntvangen, B_Totalen and P_Totalen.
            tables << table->tableName();
            table->setConnection(connection);
            table->setFetchMode(db::FetchMode::All);
            table->setUpdatePersistent(true);
        } else if (auto* query = qobject_cast<db::Query*>(child)) {
            query->setConnection(connection);
            query->setFetchMode(db::FetchMode::All);
            query->setUpdatePersistent(true);
        }
    }
    if (connection)
        connection->addCatalogTables(tables);
}

void TDataModule1::reportError(const QString& text) noexcept
{
    try {
        // Emitting a signal without listeners does nothing and gives no sign of it, so the
        // connection is checked first.
        if (isSignalConnected(QMetaMethod::fromSignal(&TDataModule1::errorMessage))) {
            emit errorMessage(text);
            return;
        }
    } catch (...) {
        // Reached when a listener throws. That exception is written out by itself, and the code
        // then falls through to qCritical so that the original text is not lost either.
        db::writeUnreported(std::current_exception());
    }
    qCritical("%s", qUtf8Printable(text));
}

void showErrorMessage(const QString& text) noexcept
{
    // The pointer is null before a data module is assigned and after resetModuleState; the text
    // then goes to the log.
    if (DataModule1)
        DataModule1->reportError(text);
    else
        qCritical("%s", qUtf8Printable(text));
}

void showProgress(int value, int maximum)
{
    if (DataModule1)
        emit DataModule1->totalsProgress(value, maximum);
}

void TDataModule1::Tbl_OntvNewRecord(db::DataSet&)
{
    emit newLineStarted();
}

void TDataModule1::DtSrc_OntvRenteStateChange()
{
    // Always the lines table, also when the totals table changed state.
    emit linesStateChanged(Tbl_Ontv->state());
}

void TDataModule1::Tbl_OntvBeforePost(db::DataSet&)
{
    // Overwrites the field at every post, edits included, so a line belongs to the current
    // declarant whatever it held. Declarant 2 is stored as the text "2". It must match the
    // declarant given to openDeclaration, or the posted line falls outside the "Aangever" filter.
    Tbl_OntvAANGEVER->setValue(QString::number(data::HuidigeAangever));
}

void TDataModule1::Tbl_TotalenCalcFields(db::DataSet&)
{
    // An empty category counts as 0. A sum beyond 64 bits is shown as no
    // total rather than a wrapped one; the recomputation and the end-total
    // step report it.
    try {
        // Adds up the four category columns and not ONTVANGEN. Categories of 100, empty, 50 and 25
        // show 175.
        Tbl_TotalenCALC_TOTAAL->setValue(QVariant(data::sumOfCategories(
            Tbl_TotalenT_CAT1->asLargeInt(), Tbl_TotalenT_CAT2->asLargeInt(),
            Tbl_TotalenT_CAT3->asLargeInt(), Tbl_TotalenT_CAT4->asLargeInt())));
    } catch (const core::RangeError&) {
        // A null value leaves the total blank, which differs from a real total of 0. Catching it
        // here keeps one oversized row from breaking the display of the table.
        Tbl_TotalenCALC_TOTAAL->setValue(QVariant());
    }
}

void TDataModule1::Tbl_OntvAfterDelete(db::DataSet&)
{
    data::GeenWijzigingen = false;
    // Set only where a row has really been stored or removed, here and in Tbl_OntvAfterPost,
    // because only then are the category totals out of date.
    m_linesChanged = true;
}

void TDataModule1::Tbl_OntvAfterEdit(db::DataSet&)
{
    // Starting an edit already counts as a change, even if it is cancelled later. m_linesChanged
    // stays as it was, since nothing has been stored yet; the same holds for an insert.
    data::GeenWijzigingen = false;
}

void TDataModule1::Tbl_OntvAfterInsert(db::DataSet&)
{
    data::GeenWijzigingen = false;
}

void TDataModule1::Tbl_OntvAfterPost(db::DataSet&)
{
    data::GeenWijzigingen = false;
    m_linesChanged = true;
}

} // namespace data
