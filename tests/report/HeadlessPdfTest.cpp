// report_headless_pdf FILE.pdf: writes a one-page report of a query to a PDF
// without any window. It links the data-access layer, the report core and
// the query cursor of the application layer's core (no Qt Widgets), and
// runs on a QGuiApplication: when QT_QPA_PLATFORM is not set it uses the
// offscreen platform, so no display is needed.
#include "app/QueryCursor.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Session.h"
#include "report/PdfOutput.h"
#include "report/Report.h"
#include "report/ReportDBText.h"
#include "report/ReportLabel.h"
#include "report/ReportTemplate.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>

using namespace korva;

namespace {

// A fresh database with three products.
std::unique_ptr<db::Session> fixtureDatabase(const QString &file)
{
    auto owner = db::Session::createAsOwner(file);
    owner->execute(QStringLiteral("CREATE TABLE KORVA_VEN.PRODUTO (CODIGO INTEGER,"
                                  " DESCRICAO VARCHAR2(40), PESO NUMBER(12,3))"));
    // The bind names are given without their colon in the parameter lists below.
    const QString insert = QStringLiteral(
        "INSERT INTO KORVA_VEN.PRODUTO (CODIGO, DESCRICAO, PESO) VALUES (:C, :D, :P)");
    owner->execute(insert, {{"C", 1}, {"D", QStringLiteral("Picanha")}, {"P", 12.5}});
    // A weight above a thousand brings the grouping of the display format into play, next to two
    // smaller ones.
    owner->execute(insert, {{"C", 2}, {"D", QStringLiteral("Alcatra")}, {"P", 1234.25}});
    owner->execute(insert, {{"C", 3}, {"D", QStringLiteral("Costela")}, {"P", 7.0}});
    owner->commit();
    return owner;
}

// The field names must match the columns that main() selects. The weight box starts at 70, leaving
// 10 free after the description, which ends at 60.
void buildTemplate(report::ReportTemplate &layout)
{
    report::ReportBand *header = layout.pageHeader();
    header->setHeight(12.0);
    auto *title = header->add<report::ReportLabel>(QStringLiteral("title"));
    title->setCaption(QStringLiteral("Produtos sem janelas"));
    title->setGeometry(0.0, 2.0, 120.0, 6.0);

    report::ReportBand *detail = layout.detail();
    detail->setHeight(5.0);
    auto *name = detail->add<report::ReportDBText>(QStringLiteral("fldDESCRICAO"));
    name->setField(QStringLiteral("DESCRICAO"));
    name->setGeometry(0.0, 0.0, 60.0, 4.0);
    auto *weight = detail->add<report::ReportDBText>(QStringLiteral("fldPESO"));
    weight->setField(QStringLiteral("PESO"));
    weight->setDisplayFormat(QStringLiteral("#,0.000"));
    weight->setAlignment(report::TextAlignment::Right);
    weight->setGeometry(70.0, 0.0, 30.0, 4.0);
}

} // namespace

int main(int argc, char **argv)
{
    // The exit code is 2 for wrong usage, 1 for an exception and 0 once the file is written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: report_headless_pdf FILE.pdf\n");
        return 2;
    }
    // This has to come before QGuiApplication is constructed, because the constructor loads the
    // platform plugin. A value set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    try {
        // Declared first so that it is destroyed last: the directory is removed only after the
        // session on the database file inside it is gone.
        QTemporaryDir dir;
        const auto owner = fixtureDatabase(dir.filePath(QStringLiteral("headless.db")));
        db::Database database(QStringLiteral("Data_Base"));
        // The database works on the handle of the session that made the tables, so owner must
        // outlive its use.
        database.adoptHandle(owner->handle());

        db::Query query;
        query.setSql({QStringLiteral("SELECT CODIGO, DESCRICAO, PESO FROM KORVA_VEN.PRODUTO"),
                      QStringLiteral("ORDER BY CODIGO")});
        // The query is opened before the cursor is built over it.
        query.open();
        app::QueryCursor cursor(query);

        report::ReportTemplate layout;
        buildTemplate(layout);
        report::Report printed(layout, cursor);
        // Command-line arguments arrive in the local 8-bit encoding.
        report::PdfOutput output(QString::fromLocal8Bit(argv[1]));
        printed.print(output);
        // The query is closed while the handle is still attached; the handle is then detached
        // before owner is destroyed at the end of the block.
        query.close();
        database.adoptHandle(nullptr);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "report_headless_pdf: %s\n", error.what());
        return 1;
    }
    return 0;
}
