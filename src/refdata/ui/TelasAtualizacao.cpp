/*
 * Builds the update screens of the reference tables and runs their loads. `Tfrm_AtualizaTabela`
 * lays out the place, folder and file lists and walks folders through `abrePasta`. On "Ok" it
 * disables the lists and runs the subclass's `atualiza` through a `Porta`, which forwards messages
 * and moves the bar. Afterwards it restores the controls and calls `concluido` only on success.
 * Cancel, close and Escape only raise the shared flag while a run is going, so closing waits until
 * the run returns. The municipality load uses a bare progress dialog with its own flag instead.
 */
#include "refdata/ui/TelasAtualizacao.h"

#include "db/DataModule1.h"
#include "base/Guard.h"
#include "shell/ListaUnidades.h"
#include "base/UserInteraction.h"
#include "shell/ui/Janelas.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Qt's parent ownership deletes the widget with `pai`. The object name lets the widget be found by
// name.
template <class T> T* cria(QWidget* pai, const char* nome)
{
    auto* w = new T(pai);
    w->setObjectName(QLatin1String(nome));
    return w;
}

// Stacks a bold caption, then the optional `extra`, then the list, with the list taking all spare
// height. The caption's buddy is the list, so a mnemonic in the caption would focus it.
QWidget* coluna(QWidget* pai, const QString& rotulo, QWidget* lista, QWidget* extra = nullptr)
{
    auto* caixa = new QWidget(pai);
    auto* v = new QVBoxLayout(caixa);
    v->setContentsMargins(0, 0, 0, 0);
    auto* l = new QLabel(rotulo, caixa);
    l->setBuddy(lista);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    v->addWidget(l);
    if (extra)
        v->addWidget(extra);
    v->addWidget(lista, 1);
    return caixa;
}

// Item data role holding the absolute path behind a place or folder entry, since the shown text
// may be only a name or "..".
const int PapelCaminho = Qt::UserRole + 1;

} // namespace

// Messages go to the program's port; progress moves this window's bar and lets the window
// take its events (the cancel button among them).
class Tfrm_AtualizaTabela::Porta : public UserInteraction
{
public:
    Porta(Tfrm_AtualizaTabela& tela, UserInteraction& user)
        : m_tela(tela)
        , m_user(user)
    {}
    void information(const QString& text) override { m_user.information(text); }
    void error(const QString& text) override { m_user.error(text); }
    void MostraAviso(const QString& text) override { m_user.MostraAviso(text); }
    void MostraErro(const QString& text) override { m_user.MostraErro(text); }
    bool Pergunta(const QString& title, const QString& text) override
    {
        return m_user.Pergunta(title, text);
    }
    QString openFileName(const QString& caption, const QString& filter) override
    {
        return m_user.openFileName(caption, filter);
    }
    QString saveFileName(const QString& caption, const QString& filter) override
    {
        return m_user.saveFileName(caption, filter);
    }
    void listErrors(const QStringList& blocks) override { m_user.listErrors(blocks); }
    // The clamp keeps the bar from getting a zero maximum or a value past it: (3, 10) shows 3 of
    // 10, and (7, 0) shows 1 of 1. `processEvents` is what lets the Cancelar click and close
    // events run during the load. Those handlers therefore run re-entrantly inside `iMPORTAClick`.
    void progress(int done, int total) override
    {
        m_tela.ProgressBar1->setMaximum(qMax(1, total));
        m_tela.ProgressBar1->setValue(qMin(done, qMax(1, total)));
        QApplication::processEvents();
    }

private:
    Tfrm_AtualizaTabela& m_tela;
    UserInteraction& m_user;
};

Tfrm_AtualizaTabela::Tfrm_AtualizaTabela(TDataModule1& dados, UserInteraction& user,
                                         QWidget* parent)
    : QDialog(parent)
    , m_dados(dados)
    , m_user(user)
{
    // `defineTitulo` later writes the title through this label, the panel's `QLabel` child.
    Panel1 = criaPainelTitulo(this, "Panel1", QString());
    Panel1_Caption = Panel1->findChild<QLabel*>();

    auto* corpo = cria<QWidget>(this, "Panel2");
    marcaPainel(corpo);
    ListBox1 = cria<QListWidget>(corpo, "ListBox1");
    DirectoryListBox1 = cria<QListWidget>(corpo, "DirectoryListBox1");
    FileListBox1 = cria<QListWidget>(corpo, "FileListBox1");
    LabelPasta = cria<QLabel>(corpo, "LabelPasta");
    LabelPasta->setWordWrap(true);
    auto* listas = new QHBoxLayout;
    listas->addWidget(coluna(corpo, QStringLiteral("Selecione o driver"), ListBox1), 1);
    listas->addWidget(coluna(corpo,
                             QStringLiteral("Selecione a pasta que os arquivos se "
                                            "encontram"),
                             DirectoryListBox1, LabelPasta),
                      2);
    listas->addWidget(coluna(corpo, QStringLiteral("Visualização de Arquivos"), FileListBox1), 2);

    iMPORTA = cria<QPushButton>(corpo, "iMPORTA");
    iMPORTA->setText(QStringLiteral("Ok"));
    iMPORTA->setToolTip(QStringLiteral("Confirma Importação"));
    iMPORTA->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    btnCancelar = cria<QPushButton>(corpo, "btnCancelar");
    btnCancelar->setText(QStringLiteral("Cancelar"));
    btnCancelar->setToolTip(QStringLiteral("Interrompe a importação; nada é gravado"));
    // Enabled only while a run is going.
    btnCancelar->setEnabled(false);
    SpeedButton1 = cria<QPushButton>(corpo, "SpeedButton1");
    SpeedButton1->setText(QStringLiteral("Fechar"));
    SpeedButton1->setToolTip(QStringLiteral("Fechar"));
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    // With auto-default off, Enter in a list opens a folder instead of pressing Ok.
    for (QPushButton* b : {iMPORTA, btnCancelar, SpeedButton1})
        b->setAutoDefault(false);
    LabelStatus = cria<QLabel>(corpo, "LabelStatus");
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(iMPORTA);
    botoes->addWidget(btnCancelar);
    botoes->addWidget(SpeedButton1);
    botoes->addWidget(LabelStatus, 1);

    auto* v = new QVBoxLayout(corpo);
    v->setContentsMargins(8, 8, 8, 8);
    v->addLayout(listas, 1);
    v->addLayout(botoes);

    ProgressBar1 = cria<QProgressBar>(this, "ProgressBar1");
    ProgressBar1->setValue(0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(corpo, 1);
    layout->addWidget(ProgressBar1);
    resize(900, 520);

    // Each place keeps its path in `PapelCaminho`; `ListBox1Click` reads it back.
    for (const Unidade& u : ListaUnidades()) {
        auto* item = new QListWidgetItem(u.nome, ListBox1);
        item->setData(PapelCaminho, u.caminho);
    }
    connect(ListBox1, &QListWidget::itemActivated, this, &Tfrm_AtualizaTabela::ListBox1Click);
    // Both signals lead to the same slot, so a single click or an activation opens the place. The
    // slot reads the current item, not the one the signal carries.
    connect(ListBox1, &QListWidget::itemClicked, this, &Tfrm_AtualizaTabela::ListBox1Click);
    // Folders open only on activation, so a single click just selects one.
    connect(DirectoryListBox1, &QListWidget::itemActivated, this,
            &Tfrm_AtualizaTabela::abreItemPasta);
    connect(iMPORTA, &QPushButton::clicked, this, &Tfrm_AtualizaTabela::iMPORTAClick);
    connect(btnCancelar, &QPushButton::clicked, this, &Tfrm_AtualizaTabela::CancelarClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &QDialog::close);

    // The first place opens silently; if it cannot be read, the lists stay empty and no message is
    // shown.
    if (ListBox1->count() > 0)
        abrePasta(ListBox1->item(0)->data(PapelCaminho).toString());
}

void Tfrm_AtualizaTabela::defineTitulo(const QString& titulo, const QString& legenda)
{
    Panel1_Caption->setText(titulo);
    setWindowTitle(legenda);
}

void Tfrm_AtualizaTabela::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    cobreAreaDeTrabalho(this);
    // Procedure updates need no file, so focus goes to the folder list. File screens get the file
    // list when it has entries.
    FocoSeguro(precisaArquivo() && FileListBox1->count() > 0 ? FileListBox1 : DirectoryListBox1);
}

bool Tfrm_AtualizaTabela::abrePasta(const QString& pasta)
{
    const QDir dir(pasta);
    // A missing or unreadable folder returns false and leaves `m_pasta` and both lists as they
    // were.
    if (!dir.exists() || !dir.isReadable())
        return false;
    m_pasta = dir.absolutePath();
    LabelPasta->setText(QDir::toNativeSeparators(m_pasta));

    DirectoryListBox1->clear();
    if (!dir.isRoot()) {
        auto* acima = new QListWidgetItem(QStringLiteral(".."), DirectoryListBox1);
        // Taken from the folder itself, so this is its parent: "C:/a/b" gives "C:/a".
        acima->setData(PapelCaminho, QFileInfo(m_pasta).absolutePath());
    }
    for (const QFileInfo& f :
         dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QListWidgetItem(f.fileName(), DirectoryListBox1);
        item->setData(PapelCaminho, f.absoluteFilePath());
    }
    FileListBox1->clear();
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        // The suffix test ignores case: "TB_CID.TXT" is listed, "dados.csv" is not.
        if (f.suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0)
            new QListWidgetItem(f.fileName(), FileListBox1);
    }
    // Making the row current also selects it, so `arquivoSelecionado` returns the first file
    // without a click.
    if (FileListBox1->count() > 0)
        FileListBox1->setCurrentRow(0);
    return true;
}

void Tfrm_AtualizaTabela::abreItemPasta(QListWidgetItem* item)
{
    if (item)
        abrePasta(item->data(PapelCaminho).toString());
}

QString Tfrm_AtualizaTabela::arquivoSelecionado() const
{
    const QListWidgetItem* item = FileListBox1->currentItem();
    // Both conditions are needed: a current item that was deselected gives an empty path. The path
    // joins the current folder with the shown name.
    return item && item->isSelected() ? QDir(m_pasta).filePath(item->text()) : QString();
}

bool Tfrm_AtualizaTabela::selecionaArquivo(const QString& nome)
{
    // Exact, case-sensitive match on the shown name. The found item becomes current and, through
    // that, selected.
    const QList<QListWidgetItem*> achados = FileListBox1->findItems(nome, Qt::MatchExactly);
    if (achados.isEmpty())
        return false;
    FileListBox1->setCurrentItem(achados.first());
    return true;
}

void Tfrm_AtualizaTabela::ListBox1Click()
{
    const QListWidgetItem* item = ListBox1->currentItem();
    if (item && !abrePasta(item->data(PapelCaminho).toString()))
        m_user.information(QStringLiteral("Não é possível abrir o driver selecionado."));
}

void Tfrm_AtualizaTabela::iMPORTAClick()
{
    // Guards against a second run started while one is still inside the event processing of
    // `progress`.
    if (m_executando)
        return;
    // File screens refuse to start without a selection. The procedure screen passes the folder
    // instead.
    if (precisaArquivo() && arquivoSelecionado().isEmpty()) {
        m_user.information(QStringLiteral("Selecione na lista o arquivo a importar."));
        FocoSeguro(FileListBox1);
        return;
    }
    LabelStatus->clear();
    m_executando = true;
    // Reset before every run, so a cancel or close asked during the last run does not stop this
    // one.
    m_cancelar = false;
    m_fecharAoTerminar = false;
    for (QWidget* w :
         {static_cast<QWidget*>(iMPORTA), static_cast<QWidget*>(ListBox1),
          static_cast<QWidget*>(DirectoryListBox1), static_cast<QWidget*>(FileListBox1)})
        w->setEnabled(false);
    btnCancelar->setEnabled(true);
    btnCancelar->setFocus();
    ProgressBar1->setValue(0);

    // `r` keeps its default (`atualizado` false) unless `atualiza` returns. Any other way out of
    // `guard` therefore counts as a failed run.
    refdata::ResultadoAtualizacao r;
    // Lives only for this run and holds references to this window and `m_user`.
    Porta porta(*this, m_user);
    guard(m_user, [&] { r = atualiza(porta, &m_cancelar); });

    m_executando = false;
    btnCancelar->setEnabled(false);
    for (QWidget* w :
         {static_cast<QWidget*>(iMPORTA), static_cast<QWidget*>(ListBox1),
          static_cast<QWidget*>(DirectoryListBox1), static_cast<QWidget*>(FileListBox1)})
        w->setEnabled(true);
    // Cancel and failure both leave the bar at zero. Only a committed update reaches `concluido`.
    if (r.atualizado)
        concluido();
    else
        ProgressBar1->setValue(0);
    // A close asked during the run is carried out now through the base `reject`. `isVisible`
    // matters because `concluido` may already have closed the window, as the CID screen does.
    if (m_fecharAoTerminar)
        QDialog::reject();
    else if (isVisible())
        FocoSeguro(iMPORTA);
}

void Tfrm_AtualizaTabela::CancelarClick()
{
    // The load reads this flag at its progress steps; outside a run the click does nothing.
    if (m_executando)
        m_cancelar = true;
}

void Tfrm_AtualizaTabela::closeEvent(QCloseEvent* event)
{
    if (m_executando) {
        // The run gives everything back first; the window closes when it has.
        m_cancelar = true;
        m_fecharAoTerminar = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void Tfrm_AtualizaTabela::reject()
{
    // Escape and any other reject during a run act like closing: they ask for a cancel and wait
    // for the run to return.
    if (m_executando) {
        m_cancelar = true;
        m_fecharAoTerminar = true;
        return;
    }
    QDialog::reject();
}

// ------------------------------------------------------------------ the screens

Tfrm_ImportaProc::Tfrm_ImportaProc(TDataModule1& dados, UserInteraction& user, QWidget* parent)
    : Tfrm_AtualizaTabela(dados, user, parent)
{
    setObjectName(QStringLiteral("frm_ImportaProc"));
    defineTitulo(QStringLiteral("                IMPORTAÇÃO DA TABELA DE PROCEDIMENTOS"),
                 QStringLiteral("Importação da Tabela de Procedimentos"));
}

refdata::ResultadoAtualizacao Tfrm_ImportaProc::atualiza(UserInteraction& porta,
                                                         const refdata::Cancelamento* cancelar)
{
    // The whole current folder is passed, not a selected file, matching `precisaArquivo` returning
    // false.
    return refdata::AtualizaProcedimentos(m_dados.SQLConn, porta, pastaAtual(), cancelar);
}

Tfrm_Atualiza_Operadora::Tfrm_Atualiza_Operadora(TDataModule1& dados, UserInteraction& user,
                                                 QWidget* parent)
    : Tfrm_AtualizaTabela(dados, user, parent)
{
    setObjectName(QStringLiteral("frm_Atualiza_Operadora"));
    defineTitulo(QStringLiteral("                IMPORTAÇÃO DE OPERADORAS"),
                 QStringLiteral("Importação de Operadoras"));
}

refdata::ResultadoAtualizacao
Tfrm_Atualiza_Operadora::atualiza(UserInteraction& porta, const refdata::Cancelamento* cancelar)
{
    return refdata::AtualizaOperadoras(m_dados.SQLConn, porta, arquivoSelecionado(), cancelar);
}

void Tfrm_Atualiza_Operadora::concluido()
{
    LabelStatus->setText(QStringLiteral(" -  Fim de Carga na Tabela de Operadora"));
}

Tfrm_Imp_Cid::Tfrm_Imp_Cid(TDataModule1& dados, UserInteraction& user, QWidget* parent)
    : Tfrm_AtualizaTabela(dados, user, parent)
{
    setObjectName(QStringLiteral("frm_Imp_Cid"));
    defineTitulo(QStringLiteral("                IMPORTAÇÃO DA TABELA DE CID"),
                 QStringLiteral("Importação da Tabela de CID"));
}

refdata::ResultadoAtualizacao Tfrm_Imp_Cid::atualiza(UserInteraction& porta,
                                                     const refdata::Cancelamento* cancelar)
{
    return refdata::AtualizaCid(m_dados.SQLConn, porta, arquivoSelecionado(), cancelar);
}

void Tfrm_Imp_Cid::concluido()
{
    // Closes the screen on success instead of writing a status line.
    accept();
}

Tfrm_Atualiza_Alta::Tfrm_Atualiza_Alta(TDataModule1& dados, UserInteraction& user, QWidget* parent)
    : Tfrm_AtualizaTabela(dados, user, parent)
{
    setObjectName(QStringLiteral("frm_Atualiza_Alta"));
    defineTitulo(QStringLiteral("                IMPORTAÇÃO DO MOTIVO DA ALTA/PERMANÊNCIA"),
                 QStringLiteral("Importação do Motivo da Alta/Permanência"));
}

refdata::ResultadoAtualizacao Tfrm_Atualiza_Alta::atualiza(UserInteraction& porta,
                                                           const refdata::Cancelamento* cancelar)
{
    return refdata::AtualizaMotivosAlta(m_dados.SQLConn, porta, arquivoSelecionado(), cancelar);
}

void Tfrm_Atualiza_Alta::concluido()
{
    LabelStatus->setText(QStringLiteral("Fim de Carga na Tabela de Motivo da Alta"));
}

TfrmTregAdesao::TfrmTregAdesao(TDataModule1& dados, UserInteraction& user, QWidget* parent)
    : Tfrm_AtualizaTabela(dados, user, parent)
{
    setObjectName(QStringLiteral("frmTregAdesao"));
    defineTitulo(QStringLiteral("           Importação dos TREG Adesão"),
                 QStringLiteral("Importar TREG adesão"));
    // Buttons without text: their hints say what they do.
    iMPORTA->setText(QString());
    SpeedButton1->setText(QString());
}

refdata::ResultadoAtualizacao TfrmTregAdesao::atualiza(UserInteraction& porta,
                                                       const refdata::Cancelamento* cancelar)
{
    // The check of the file name against `NomeArquivoAdesao` is left to `AtualizaAdesao`.
    return refdata::AtualizaAdesao(m_dados.SQLConn, porta, arquivoSelecionado(), cancelar);
}

namespace {

// The municipality load has no screen of its own: a progress window with "Cancelar", modal
// for the whole program while the load runs; messages go to the program's port.
class PortaMunicipios : public UserInteraction
{
public:
    explicit PortaMunicipios(UserInteraction& user)
        : m_user(user)
        , m_janela(QStringLiteral("Importando os municípios..."), QStringLiteral("Cancelar"), 0, 1,
                   janelaPrincipal())
    {
        m_janela.setObjectName(QStringLiteral("frm_ProgressoMunicipios"));
        m_janela.setWindowTitle(QStringLiteral("Atualização de Municípios"));
        m_janela.setWindowModality(Qt::ApplicationModal);
        // Shows the window from the first step. With auto close and reset off, reaching the
        // maximum neither hides nor resets it; `progress` hides it itself.
        m_janela.setMinimumDuration(0);
        m_janela.setAutoClose(false);
        m_janela.setAutoReset(false);
        // The connection goes away with `m_janela`, a member, so the lambda cannot outlive `this`.
        // The flag it sets is the one passed to `AtualizaMunicipios`.
        QObject::connect(&m_janela, &QProgressDialog::canceled, [this] { cancelar = true; });
    }
    void information(const QString& text) override { m_user.information(text); }
    void error(const QString& text) override { m_user.error(text); }
    void MostraAviso(const QString& text) override { m_user.MostraAviso(text); }
    void MostraErro(const QString& text) override { m_user.MostraErro(text); }
    bool Pergunta(const QString& title, const QString& text) override
    {
        return m_user.Pergunta(title, text);
    }
    QString openFileName(const QString& caption, const QString& filter) override
    {
        return m_user.openFileName(caption, filter);
    }
    QString saveFileName(const QString& caption, const QString& filter) override
    {
        return m_user.saveFileName(caption, filter);
    }
    void listErrors(const QStringList& blocks) override { m_user.listErrors(blocks); }
    void progress(int done, int total) override
    {
        m_janela.setMaximum(qMax(1, total));
        m_janela.setValue(qMin(done, qMax(1, total)));
        // The window hides once done reaches total; (0, 0) hides it at once.
        if (done >= total)
            m_janela.hide();
        QApplication::processEvents();
    }

    // Public so `Municpio1Click` can pass its address to the load.
    refdata::Cancelamento cancelar{false};

private:
    UserInteraction& m_user;
    QProgressDialog m_janela;
};

} // namespace

refdata::ResultadoAtualizacao Municpio1Click(TDataModule1& dados, UserInteraction& user)
{
    const QString arquivo =
        user.openFileName(QStringLiteral("Arquivo de municípios"),
                          QStringLiteral("Arquivos de texto (*.txt *.csv);;Todos (*)"));
    // A cancelled file dialog returns the default result with nothing run or changed.
    if (arquivo.isEmpty())
        return {};
    // The progress window lives on the stack and is destroyed when the load returns.
    PortaMunicipios porta(user);
    return refdata::AtualizaMunicipios(dados.SQLConn, porta, arquivo, &porta.cancelar);
}
