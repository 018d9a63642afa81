/*
 * Maps the object names of menu entries and tool buttons to freedesktop icon names through a fixed
 * table, then fetches those icons from the icon theme. The first icon request sets the theme
 * search paths and, where a Breeze theme folder is found, selects Breeze; later requests reuse
 * that setting. aplicaIcones walks a window's actions and tool buttons. It replaces an icon only
 * when the theme returns one, so a widget otherwise keeps its own picture.
 */
#include "shell/ui/IconesSistema.h"

#include <QAction>
#include <QDir>
#include <QHash>
#include <QMenuBar>
#include <QStandardPaths>
#include <QToolButton>
#include <QWidget>

namespace {

// Object name of the menu entry or tool button -> freedesktop icon name.
const QHash<QString, QString>& tabela()
{
    // The table is built on the first call and kept for the program's life. A name missing from it
    // gives an empty string through value(). Entries that start the same work share one icon.
    static const QHash<QString, QString> t = {
        // Tool panel.
        {QStringLiteral("SpBPacientes"), QStringLiteral("im-user")},
        {QStringLiteral("SpBHospital"), QStringLiteral("go-home")},
        {QStringLiteral("SpBProcedimentos"), QStringLiteral("view-list-details")},
        {QStringLiteral("SpBTiposAlta"), QStringLiteral("view-list-text")},
        {QStringLiteral("SpBFontes"), QStringLiteral("view-financial-account")},
        {QStringLiteral("SpBMunicipios"), QStringLiteral("globe")},
        {QStringLiteral("SpBOperadoras"), QStringLiteral("view-pim-contacts")},
        {QStringLiteral("SpBRestore"), QStringLiteral("document-revert")},
        {QStringLiteral("SpBBackup"), QStringLiteral("document-save")},
        {QStringLiteral("SpBRelInternacoes"), QStringLiteral("office-report")},
        {QStringLiteral("SpBGeraOrv"), QStringLiteral("document-send")},
        {QStringLiteral("SpBRelPacientes"), QStringLiteral("document-print")},
        {QStringLiteral("SpBInternacoes"), QStringLiteral("view-calendar-day")},
        {QStringLiteral("SpBCid"), QStringLiteral("bookmarks")},
        {QStringLiteral("SpBAlta"), QStringLiteral("document-edit-sign")},
        {QStringLiteral("SpBsair"), QStringLiteral("application-exit")},
        // Menu entries: the same pictures for the same work.
        {QStringLiteral("Hospital1"), QStringLiteral("go-home")},
        {QStringLiteral("Pacientes1"), QStringLiteral("im-user")},
        {QStringLiteral("Internao1"), QStringLiteral("view-calendar-day")},
        {QStringLiteral("AltadePacientes1"), QStringLiteral("document-edit-sign")},
        {QStringLiteral("AtendimentoConsolidado1"), QStringLiteral("view-calendar-list")},
        {QStringLiteral("Estatstica1"), QStringLiteral("office-chart-bar")},
        {QStringLiteral("RemessasGeradasEstatstica1"), QStringLiteral("office-chart-bar")},
        {QStringLiteral("CID1"), QStringLiteral("bookmarks")},
        {QStringLiteral("TiposdeAltas1"), QStringLiteral("view-list-text")},
        {QStringLiteral("Procedimentos1"), QStringLiteral("view-list-details")},
        {QStringLiteral("Municpios1"), QStringLiteral("globe")},
        {QStringLiteral("FontesdeRemunerao1"), QStringLiteral("view-financial-account")},
        {QStringLiteral("Operadoras1"), QStringLiteral("view-pim-contacts")},
        {QStringLiteral("TREGAdeso1"), QStringLiteral("view-certificate")},
        {QStringLiteral("GerarArquivoparaEnvio1"), QStringLiteral("document-send")},
        {QStringLiteral("ValidarCompetencia1"), QStringLiteral("tools-check-spelling")},
        {QStringLiteral("ImportaArquivoORV40201"), QStringLiteral("document-import")},
        {QStringLiteral("mnuRelAtendAmbInd"), QStringLiteral("office-report")},
        {QStringLiteral("mnuRelAtendConsolidados"), QStringLiteral("office-report")},
        {QStringLiteral("mnuRelAtendProcedGenerico"), QStringLiteral("office-report")},
        {QStringLiteral("Pacientes2"), QStringLiteral("document-print")},
        {QStringLiteral("PacienteDia1"), QStringLiteral("office-chart-line")},
        {QStringLiteral("Backup1"), QStringLiteral("document-save")},
        {QStringLiteral("Restore1"), QStringLiteral("document-revert")},
        {QStringLiteral("Procedimentos2"), QStringLiteral("view-refresh")},
        {QStringLiteral("Operadoras2"), QStringLiteral("view-refresh")},
        {QStringLiteral("CID2"), QStringLiteral("view-refresh")},
        {QStringLiteral("MotivodaAlta1"), QStringLiteral("view-refresh")},
        {QStringLiteral("Municpio1"), QStringLiteral("view-refresh")},
        {QStringLiteral("kavadesao"), QStringLiteral("view-refresh")},
        {QStringLiteral("ImportaPacientes1"), QStringLiteral("document-import")},
        {QStringLiteral("AtendimentoIndividualizado1"), QStringLiteral("document-import")},
        {QStringLiteral("AtendimentoConsolidado4"), QStringLiteral("document-import")},
        {QStringLiteral("ImportaInternacao1"), QStringLiteral("document-import")},
        {QStringLiteral("Pacientes3"), QStringLiteral("document-export")},
        {QStringLiteral("Internaes2"), QStringLiteral("document-export")},
        {QStringLiteral("AtendimentoConsolidados1"), QStringLiteral("document-export")},
        {QStringLiteral("RemessaComErro"), QStringLiteral("edit-delete")},
        {QStringLiteral("Configurcoaes1"), QStringLiteral("configure")},
        {QStringLiteral("BarradeFerramentas1"), QStringLiteral("configure-toolbars")},
        {QStringLiteral("LayoutdaORV1"), QStringLiteral("help-contents")},
        {QStringLiteral("UltimasAlteraes1"), QStringLiteral("view-history")},
        {QStringLiteral("Sair1"), QStringLiteral("application-exit")},
        {QStringLiteral("Sobre1"), QStringLiteral("help-about")},
    };
    return t;
}

// The program draws with Breeze whatever the desktop's theme, so the pictures keep one
// style; where Breeze is not installed the desktop's theme answers.
void escolheTema()
{
    // Only the first call changes anything: the flag is set before any work, so later calls return
    // at once even when Breeze was not found.
    static bool feito = false;
    if (feito)
        return;
    feito = true;
    // Some platforms (offscreen, a bare X server) name no icon folders: the system's data
    // folders hold them all the same.
    QStringList pastas = QIcon::themeSearchPaths();
    // This covers every icons folder under the system's generic data locations.
    const QStringList dados =
        QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                  QStandardPaths::LocateDirectory);
    // These folders are appended after Qt's own paths, and only when not already listed, so Qt's
    // order keeps precedence and no folder appears twice.
    for (const QString& pasta : dados) {
        if (!pastas.contains(pasta))
            pastas.append(pasta);
    }
    QIcon::setThemeSearchPaths(pastas);
    // The first folder holding breeze/index.theme decides. Without one, the theme name is left as
    // it was.
    for (const QString& pasta : std::as_const(pastas)) {
        if (QDir(pasta).exists(QStringLiteral("breeze/index.theme"))) {
            QIcon::setThemeName(QStringLiteral("breeze"));
            return;
        }
    }
}

} // namespace

QString nomeIconeSistema(const QString& objectName)
{
    // An unknown name gives an empty string, which iconeSistema turns into a null icon.
    return tabela().value(objectName);
}

QIcon iconeSistema(const QString& objectName)
{
    // The theme must be chosen before fromTheme is asked, so every lookup passes here first.
    escolheTema();
    const QString nome = nomeIconeSistema(objectName);
    // fromTheme can still give a null icon when no searched theme has that name.
    return nome.isEmpty() ? QIcon() : QIcon::fromTheme(nome);
}

void aplicaIcones(QWidget* janela)
{
    // findChildren searches the whole tree under the window, so actions inside nested menus are
    // reached too.
    const QList<QAction*> acoes = janela->findChildren<QAction*>();
    for (QAction* a : acoes) {
        // An entry of the menu bar itself would show the picture instead of its text.
        if (qobject_cast<QMenuBar*>(a->parent()))
            continue;
        // A null icon leaves the action's current icon untouched.
        if (const QIcon i = iconeSistema(a->objectName()); !i.isNull())
            a->setIcon(i);
    }
    const QList<QToolButton*> botoes = janela->findChildren<QToolButton*>();
    for (QToolButton* b : botoes) {
        // For tool buttons a theme icon replaces the picture already set; without one the button
        // keeps it.
        if (const QIcon i = iconeSistema(b->objectName()); !i.isNull())
            b->setIcon(i);
    }
}
