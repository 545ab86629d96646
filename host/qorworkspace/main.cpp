// qorworkspace <folder>: makes a demo workspace as the host's installation
// would leave it: an embedded Firebird database with the host's tables and a
// few declarations, and the host's configuration file naming it, with the
// password in its stored form.
#include "config/Password.h"
#include "dbtools/HostDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: qorworkspace <folder>\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "qorworkspace: cannot make %s\n", qPrintable(folder));
        return 1;
    }
    const QString database = folder + QStringLiteral("/qorib2017.fdb");
    QFile::remove(database);
    try {
        hostdb::createFirebirdDatabase(database, QStringLiteral("SYSDBA"), {});
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("ws"));
            db.setDatabaseName(database);
            db.setUserName(QStringLiteral("SYSDBA"));
            if (!db.open())
                throw hostdb::HostDatabaseError(db.lastError().text().toStdString());
            hostdb::runSqlScript(db, hostdb::schemaFile(QStringLiteral("firebird")));
            hostdb::runSqlScript(db, hostdb::demoDataFile());
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("ws"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qorworkspace: %s\n", e.what());
        return 1;
    }

    // Embedded Firebird ignores the password, but the host's file always
    // holds one, in its stored form.
    const std::string stored = config::VerhulWachtwoord(std::string("masterkey"));
    const QString text = QStringLiteral("[QorIB]\r\n"
                                        "Netwerk=N\r\n"
                                        "AangiftenMap=%1/Aangiften/\r\n"
                                        "DBLocatie=Computer in eigen beheer\r\n"
                                        "FBNamedInstanceSetupMap=\r\n"
                                        "\r\n"
                                        "[DBConnection]\r\n"
                                        "Port=3050\r\n"
                                        "DriverID=FB\r\n"
                                        "Database=%2\r\n"
                                        "User_Name=SYSDBA\r\n"
                                        "Password=%3\r\n")
                             .arg(folder, database, QString::fromStdString(stored));
    // The host keeps the files of the neighbour years in the same folder; the
    // module's search looks for each of them there.
    for (const int year : {2016, 2017, 2018}) {
        QFile ini(folder + QStringLiteral("/QorIB%1Config.ini").arg(year));
        if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "qorworkspace: cannot write %s\n", qPrintable(ini.fileName()));
            return 1;
        }
        ini.write(text.toUtf8());
    }
    std::printf("%s\n", qPrintable(folder));
    return 0;
}
