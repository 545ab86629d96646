// The data module: the connection, every table and the query of the module,
// with their persistent fields and the rules that run when a line changes.
// One instance, data::DataModule1, lives from load to unload.
//
// Its components are QObject children in the order the module declares them,
// each with its name as objectName; a field's objectName is its field
// object's name (for example "Tbl_OntvBEDRAG").
//
// The window is none of its business: what a window shows of it (a new
// line's first column, the lines' state, the totals' progress, a data
// routine's report) it says through its signals, emitted directly and
// synchronously, and the window connects them where it binds its data.
//
// The detail tables (Tbl_Ontv, Tbl_Totalen, Tbl_B_EindTotalen,
// Tbl_P_EindTotalen) hang under DtSrc_Belastingplichtige with master field
// "ID" from the start, and Tbl_Belastingplichtige reads only the declaration
// the module has open (declarationId(), given to openDeclaration): so no
// table ever fetches or shows rows of another declaration, whatever the
// order in which the window opens and links them.
#pragma once

#include "data/QorConnection.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Table.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <exception>
#include <functional>

namespace data {

class TDataModule1 : public QObject
{
    Q_OBJECT
public:
    // Fills the connection from the host's configuration: by default
    // config::ConfigureerConnectie; tests put their own in place.
    using ConnectionConfigurer = std::function<void(config::ConnectionTarget&, std::uint16_t)>;
    static ConnectionConfigurer setConnectionConfigurer(ConnectionConfigurer configurer);

    // Builds the components and runs DataModuleCreate. A failure there goes
    // the module's failure route (the application's standard error report),
    // and the data module is there all the same.
    explicit TDataModule1(QObject* parent = nullptr);
    ~TDataModule1() override;

    // ---- components, in the declared order
    db::DataSource* DtSrc_OntvRente;
    db::Table* Tbl_Ontv;
    db::Table* Tbl_Belastingplichtige;
    db::DataSource* DtSrc_Belastingplichtige;
    db::Table* Tbl_Totalen;
    db::DataSource* DtSrc_Totalen;
    db::Query* Qry_Totalen;
    db::Table* Tbl_B_EindTotalen;
    db::Table* Tbl_P_EindTotalen;
    QorConnection* QorIBConnection;

    // ---- persistent fields
    db::Field* Tbl_OntvNR;
    db::Field* Tbl_OntvID;
    db::Field* Tbl_OntvCAT;
    db::Field* Tbl_OntvOMSCHRIJVING;
    db::Field* Tbl_OntvBEDRAG;
    db::Field* Tbl_OntvAANGEVER;
    db::Field* Tbl_BelastingplichtigeID;
    db::Field* Tbl_BelastingplichtigeCORRESP_NAAM;
    db::Field* Tbl_BelastingplichtigeP_NAAM;
    db::Field* Tbl_BelastingplichtigeFISCAAL_PARTNER;
    db::Field* Tbl_TotalenNR;
    db::Field* Tbl_TotalenID;
    db::Field* Tbl_TotalenT_CAT1;
    db::Field* Tbl_TotalenT_CAT2;
    db::Field* Tbl_TotalenT_CAT3;
    db::Field* Tbl_TotalenT_CAT4;
    db::Field* Tbl_TotalenONTVANGEN;
    db::Field* Tbl_TotalenAANGEVER;
    db::Field* Tbl_TotalenCALC_TOTAAL;
    db::Field* Tbl_B_EindTotalenNR;
    db::Field* Tbl_B_EindTotalenID;
    db::Field* Tbl_B_EindTotalenGERESTITUEERDE;
    db::Field* Tbl_P_EindTotalenNR;
    db::Field* Tbl_P_EindTotalenID;
    db::Field* Tbl_P_EindTotalenGERESTITUEERDE;

    // ---- handlers
    void Tbl_OntvNewRecord(db::DataSet& dataSet);
    void DtSrc_OntvRenteStateChange();
    void Tbl_OntvBeforePost(db::DataSet& dataSet);
    void Tbl_TotalenCalcFields(db::DataSet& dataSet);
    void Tbl_OntvAfterDelete(db::DataSet& dataSet);
    void Tbl_OntvAfterEdit(db::DataSet& dataSet);
    void Tbl_OntvAfterInsert(db::DataSet& dataSet);
    void Tbl_OntvAfterPost(db::DataSet& dataSet);
    // Runs InitDatabaseComponenten with the declaration year 2017.
    void DataModuleCreate();

    // Configures the first connection among the components for year `jaar`
    // and links every table and query to it with the module's options.
    // Throws what the configuration throws, before linking anything.
    void InitDatabaseComponenten(std::uint16_t jaar);

    // Opens the connection for a call. A failure is shown in one box ("Fout:
    // Openen database" and the reason). After a failed set-up there is
    // nothing to open: the set-up's own report is given again instead, once
    // per call (unless the set-up reported it in this same call, as the first
    // call on Windows loads the module). Either way a silent core::Abort
    // follows, so that the call goes on with an empty window and nothing
    // further is reported.
    void openConnection();
    // True when the connection never opened, or was found lost and could not
    // be made anew: every step that needs the database would meet the same
    // failure, and report it again. A step that failed with this true failed
    // because of it; what comes after it in the same command is not tried.
    bool connectionLost() const;
    // True when the set-up of the connection at creation failed.
    bool setupFailed() const { return static_cast<bool>(m_setupFailure); }

    // Opens the tables of declaration `declarationId` for declarant `declarant`
    // (1 or 2), starting from resetToInitialState: the declaration's row, the
    // declarant's lines, the end totals and the declarant's totals table
    // (TotOntvangen or P_TotOntvangen, whose name also goes to
    // data::TotalenTabelNaam), with its row made sure of by Fill; then the
    // indexes and the master links of the details. Each failure is reported
    // (errorMessage) ("Fout: Openen tabellen", "Kan record niet vinden", "Fout in
    // relatie") and the next step still runs. Returns false when the
    // declaration's row was not found or the links failed: the detail tables
    // are closed then, so nothing of another declaration is shown or changed.
    bool openDeclaration(std::int32_t declarant, std::int32_t declarationId);

    // Closes Tbl_Ontv, Tbl_Totalen, Tbl_B_EindTotalen, Tbl_P_EindTotalen and
    // Tbl_Belastingplichtige, in that order, each one whatever the others
    // did; a pending row is dropped. Throws the first failure afterwards.
    void closeAllTables();
    // Every table and the query closed, and every setting a call gives them
    // (filter, table name, index, master link) back as the data
    // module made them: nothing of one call reaches the next.
    void resetToInitialState();

    // True when a line was posted or deleted after the category totals were
    // last recomputed: the end total would be stale without a recomputation.
    bool linesChangedSinceCalculation() const { return m_linesChanged; }
    void setLinesChangedSinceCalculation(bool on) { m_linesChanged = on; }

    // The declaration whose row Tbl_Belastingplichtige reads and whose
    // totals are recomputed: the one openDeclaration was given, passed from
    // there to the SQL as a parameter. setDeclarationId is for opening the
    // tables by hand, as the tests do.
    std::int32_t declarationId() const { return m_declarationId; }
    void setDeclarationId(std::int32_t id) { m_declarationId = id; }

    // errorMessage, or qCritical when nothing listens: a report is never
    // dropped without a word. Never throws.
    void reportError(const QString& text) noexcept;

signals:
    // Tbl_OntvNewRecord: a new row in the lines or the totals table; the
    // lines grid puts its cursor on its first column (the category).
    void newLineStarted();
    // DtSrc_OntvRenteStateChange: the state of Tbl_Ontv, also when the
    // totals table changed state; StatusTekst shows it.
    void linesStateChanged(db::DataSetState state);
    // The recomputation of the totals: the progress bar to `value`, and to
    // the new `maximum` unless that is negative.
    void totalsProgress(int value, int maximum);
    // A data routine's own report: a fixed text followed by the failure's
    // message, shown in an error box.
    void errorMessage(const QString& text);

private:
    db::Field* field(db::DataSet* dataSet, const char* component, const char* column,
                     db::FieldType type, int size = 0, const char* format = nullptr);
    void guarded(const std::function<void()>& handler);

    bool m_linesChanged = false;
    // The failure of the set-up at creation, kept to be reported again;
    // whether its report has not yet been followed by a call's window.
    std::exception_ptr m_setupFailure;
    bool m_setupFailureJustReported = false;
    std::int32_t m_declarationId = 0;
};

// reportError of data::DataModule1, or qCritical without a data module.
void showErrorMessage(const QString& text) noexcept;
// totalsProgress of data::DataModule1, when there is one.
void showProgress(int value, int maximum = -1);

} // namespace data
