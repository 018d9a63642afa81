#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QVariant>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class ResultadoConsulta;
class UserInteraction;
namespace db {
class Conexao;
}

// The search window of every code field (F2). The caller sets the caption, the base
// statement (Memo1), the keys Chave1 to Chave3, ChaveNumerica and TemWhere, runs exec(),
// and reads the answer with valorCampo(): whatever row is current when the window closes
// ("OK", a double click, the close box). Escape closes it without an answer: the caller's
// field stays as it was. The list is filtered again at every keystroke: in memory, from the
// rows of the unfiltered list when it was small enough to keep and the typed value is one
// whose outcome the program knows (FiltroEmMemoria); by the statement otherwise.
//
//     TF_ConsultaQuery consulta(m_dados.SQLConn, m_user, this);
//     consulta.setWindowTitle(QStringLiteral("Consulta Tabela da DORV600"));
//     consulta.defineComando(QStringLiteral("select ... from DORV600"));
//     consulta.Chave1 = QStringLiteral("COD_FONTE");
//     consulta.Chave2 = QStringLiteral("DESC_FONTE");
//     consulta.exec();
//     const QVariant codigo = consulta.valorCampo(QStringLiteral("COD_FONTE"));
//     if (!codigo.isNull()) Cod_fonte->setText(codigo.toString());
class TF_ConsultaQuery : public QDialog
{
    Q_OBJECT
public:
    TF_ConsultaQuery(db::Conexao& conexao, UserInteraction& user, QWidget* parent = nullptr);

    void defineComando(const QString& sql);

    QString Chave1;
    QString Chave2;
    QString Chave3;
    QString ChaveNumerica;
    bool TemWhere = false;

    // The column of the current row of the result (Tb_Consulta); null when there is none or
    // the window was left with Escape.
    QVariant valorCampo(const QString& coluna) const;
    int linhas() const;
    QString comandoAtual() const { return m_comando; } // the statement last run

    QPlainTextEdit* Memo1;
    QLineEdit* Edit1;
    QComboBox* ChaveIndice;
    QLabel* Label1;
    QLabel* Label2;
    QTableView* DBGrid1;
    QPushButton* OK;

public Q_SLOTS:
    void CriaQuery();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* event) override;

private:
    // Filters the kept rows of the unfiltered statement; false when it cannot.
    bool filtraEmMemoria(const QString& semFiltro);

    db::Conexao& m_conexao;
    UserInteraction& m_user;
    ResultadoConsulta* m_resultado; // Tb_Consulta
    QString m_comando;
    // The rows of the last unfiltered statement, when there were few enough to keep.
    struct Lista
    {
        QString sql;
        QStringList colunas;
        QList<QVariant> valores;
    };
    Lista m_todas;
    bool m_preenchendo = false;
    bool m_desistiu = false; // left with Escape
};
