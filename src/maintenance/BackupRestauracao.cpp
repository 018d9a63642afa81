#include "maintenance/BackupRestauracao.h"
#include "shell/Corrida.h"

#include "db/Conexao.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "maintenance/ArquivoProtegido.h"
#include "maintenance/FalhaOperacao.h"
#include "base/Guard.h"
#include "base/UserInteraction.h"
#include "validation/MensagemErro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace maintenance {

namespace {

QString nativo(const QString& caminho)
{
    return QDir::toNativeSeparators(caminho);
}

// A database named "host:path" is a file of that server; the program reaches the same
// file by its path, which must be visible here too (the server on this machine, or a
// shared folder) for the files to be renamed.
struct NomeBanco
{
    QString prefixo; // "host:" or empty
    QString caminho; // the file as this machine sees it
};

NomeBanco separa(const QString& database)
{
    const QString d = database.trimmed();
    if (db::Conexao::ehLocal(d))
        return {QString(), QFileInfo(d).absoluteFilePath()};
    const qsizetype doisPontos = d.indexOf(QLatin1Char(':'));
    return {d.left(doisPontos + 1), d.mid(doisPontos + 1)};
}

QString detalhe(const std::exception& e)
{
    return QStringLiteral("\rDetalhe: ") + QString::fromUtf8(e.what());
}

bool renomeia(const QString& de, const QString& para, QString* motivo)
{
    if (std::rename(QFile::encodeName(de).constData(), QFile::encodeName(para).constData()) == 0)
        return true;
    *motivo = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

// Two names of one file.
bool mesmoArquivo(const QString& a, const QString& b)
{
    struct stat sa, sb;
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0
           && ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev
           && sa.st_ino == sb.st_ino;
}

db::ParametrosConexao comBanco(db::ParametrosConexao p, const QString& database)
{
    p.define(QStringLiteral("Database"), database);
    return p;
}

// Attachments to the file other than the one asking. The program's own connection must be
// closed before this is asked.
qint64 outrasConexoes(const db::ParametrosConexao& parametros)
{
    db::Conexao c;
    c.abre(parametros);
    db::Query q(c, QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE "
                                  "MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND "
                                  "MON$SYSTEM_FLAG = 0"));
    return q.escalar().toLongLong();
}

// While the embedded engine restores in this process: the file it creates is private from
// its first byte (patient data), and its service reads no answer from the program's
// standard input (a backup cut short makes it ask for "the next volume" there, and a
// terminal would wait for the clerk forever).
class RestauracaoEmbutida
{
public:
    explicit RestauracaoEmbutida(bool ativa)
    {
        if (!ativa)
            return;
        m_ativa = true;
        m_mascara = ::umask(077);
        m_original = ::dup(STDIN_FILENO);
        const int nada = ::open("/dev/null", O_RDONLY);
        if (nada >= 0) {
            ::dup2(nada, STDIN_FILENO);
            ::close(nada);
        }
    }
    ~RestauracaoEmbutida()
    {
        if (m_original >= 0) {
            ::dup2(m_original, STDIN_FILENO);
            ::close(m_original);
        }
        if (m_ativa)
            ::umask(m_mascara);
    }
    RestauracaoEmbutida(const RestauracaoEmbutida&) = delete;
    RestauracaoEmbutida& operator=(const RestauracaoEmbutida&) = delete;

private:
    bool m_ativa = false;
    mode_t m_mascara = 0;
    int m_original = -1;
};

} // namespace

QString NomeParaServico(const QString& arquivo, const QString& databaseConfigurado)
{
    const QString escolhido = arquivo.trimmed();
    const NomeBanco configurado = separa(databaseConfigurado);
    if (!configurado.prefixo.isEmpty() && db::Conexao::ehLocal(escolhido)
        && QDir::cleanPath(QFileInfo(escolhido).absoluteFilePath())
               == QDir::cleanPath(configurado.caminho))
        return configurado.prefixo + configurado.caminho;
    return escolhido;
}

QString FazBackup(const QString& database, const QString& arquivoBackup,
                  const db::ContaServico& conta, const db::SaidaServico& saida)
{
    const QString final = QFileInfo(arquivoBackup).absoluteFilePath();
    const QFileInfo pasta(QFileInfo(final).absolutePath());
    if (!pasta.isDir() || !pasta.isWritable())
        throw FalhaOperacao(QStringLiteral("Não é possível gravar o backup na pasta %1.\rEscolha "
                                           "uma pasta que exista e na qual você possa gravar.")
                                .arg(nativo(pasta.absoluteFilePath())));
    const QString temporario = nomeTemporario(final);
    // The embedded engine writes as this program: the file is private before its first byte.
    // A server writes as its own account and could not write into a file of ours.
    if (db::Conexao::ehLocal(database))
        criaArquivoProtegido(temporario);
    try {
        db::BackupBanco(database, nativo(temporario), conta, saida);
    } catch (const db::DbError& e) {
        QFile::remove(temporario);
        throw FalhaOperacao(
            QStringLiteral("O backup do banco de dados %1 não foi feito.\rVerifique se o nome do "
                           "banco está correto, se o servidor Firebird está ativo e se há espaço "
                           "livre na pasta de gravação.")
                .arg(database)
            + detalhe(e));
    }
    if (!QFileInfo::exists(temporario))
        throw FalhaOperacao(
            QStringLiteral("O servidor do banco gravou o backup em %1 no computador dele, que "
                           "este computador não alcança.\rEscolha uma pasta que os dois vejam.")
                .arg(nativo(temporario)));
    publicaArquivo(temporario, final);
    return nativo(final);
}

void Restaura(const QString& arquivoBackup, const QString& database,
              const db::ParametrosConexao& parametros, db::Conexao* programa,
              const db::SaidaServico& saida)
{
    // One long run at a time: while it runs the program's commands wait.
    Corrida corrida(QStringLiteral("Restauração do backup"));
    const NomeBanco alvo = separa(database);
    const QString banco = alvo.prefixo + alvo.caminho;
    const QString anterior = alvo.caminho + QStringLiteral(".anterior");
    const QString naoAlterado =
        QStringLiteral("\rO banco de dados %1 não foi alterado.").arg(nativo(banco));

    const QFileInfo pasta(QFileInfo(alvo.caminho).absolutePath());
    if (!pasta.isDir() || !pasta.isWritable())
        throw FalhaOperacao(QStringLiteral("Não é possível gravar na pasta %1.\rEscolha um banco "
                                           "de dados numa pasta que exista e na qual você possa "
                                           "gravar.")
                                .arg(nativo(pasta.absoluteFilePath())));
    // What a restore killed during its swap left: a second name of the database itself
    // (nothing to judge: it goes), or the old database alone, set aside (it comes back).
    if (QFileInfo::exists(anterior) && mesmoArquivo(anterior, alvo.caminho))
        QFile::remove(anterior);
    if (QFileInfo::exists(anterior) && !QFileInfo::exists(alvo.caminho)) {
        QString motivo;
        if (!renomeia(anterior, alvo.caminho, &motivo))
            throw FalhaOperacao(
                QStringLiteral("O banco de dados ficou guardado como %1.\rRenomeie-o "
                               "para %2 antes de usar o programa.\rDetalhe: %3")
                    .arg(nativo(anterior), nativo(alvo.caminho), motivo));
    }
    if (QFileInfo::exists(anterior))
        throw FalhaOperacao(
            QStringLiteral(
                "Já existe o arquivo %1, guardado por uma restauração que não "
                "terminou.\rConfira qual dos bancos deve ficar, mova ou apague o outro e "
                "tente de novo.")
                .arg(nativo(anterior))
            + naoAlterado);

    // The program goes on with its connection whatever happens below.
    const auto reabrePrograma = [&](QString* aviso) {
        if (!programa || programa->parametros().valor(QStringLiteral("Database")).isEmpty())
            return;
        try {
            programa->garanteAberta();
        } catch (const db::DbError& e) {
            if (aviso)
                *aviso += QStringLiteral("\rA conexão do programa não pôde ser reaberta; ela "
                                         "será tentada de novo ao abrir uma tela.")
                          + detalhe(e);
        }
    };
    const auto falhou = [&](const QString& texto, const QString& temporario) {
        if (!temporario.isEmpty())
            QFile::remove(temporario);
        QString mensagem = texto + naoAlterado;
        reabrePrograma(&mensagem);
        throw FalhaOperacao(mensagem);
    };

    // 1. The new database, beside the old one.
    const QString temporario = nomeTemporario(alvo.caminho);
    const QString bancoTemporario = alvo.prefixo + temporario;
    QString ultimaLinha;
    try {
        const RestauracaoEmbutida embutida(alvo.prefixo.isEmpty());
        db::RestauraBanco(arquivoBackup, nativo(bancoTemporario),
                          {parametros.usuarioServicos(), parametros.senhaServicos()},
                          [&](const QString& linha) {
                              ultimaLinha = linha;
                              if (saida)
                                  saida(linha);
                          });
    } catch (const db::DbError& e) {
        falhou(QStringLiteral("A restauração do backup %1 não foi feita.\rVerifique se o arquivo "
                              "é um backup do ORVA01, se o servidor Firebird está ativo e se há "
                              "espaço livre na pasta do banco.")
                       .arg(nativo(arquivoBackup))
                   + detalhe(e),
               temporario);
    }
    if (!QFileInfo::exists(temporario))
        falhou(QStringLiteral("O servidor do banco restaurou o backup em %1 no computador dele, "
                              "que este computador não alcança.\rEscolha um banco de dados numa "
                              "pasta que os dois vejam.")
                   .arg(nativo(temporario)),
               QString());

    // 2. It must open, and be online: the service leaves a database it could not finish (a
    // backup cut short) shut down, sometimes without reporting an error.
    bool completo = false;
    try {
        db::Conexao teste;
        teste.abre(comBanco(parametros, bancoTemporario));
        db::Query q(teste, QStringLiteral("SELECT MON$SHUTDOWN_MODE FROM MON$DATABASE"));
        completo = q.escalar().toInt() == 0;
    } catch (const db::DbError& e) {
        falhou(QStringLiteral("O banco restaurado do backup %1 não abre.\rVerifique o arquivo de "
                              "backup.")
                       .arg(nativo(arquivoBackup))
                   + detalhe(e),
               temporario);
    }
    if (!completo)
        falhou(QStringLiteral("O backup %1 está incompleto ou danificado: a restauração não "
                              "terminou.\rUse outro arquivo de backup.\rDetalhe: %2")
                   .arg(nativo(arquivoBackup), ultimaLinha.trimmed()),
               temporario);
    if (db::Conexao::ehLocal(database))
        QFile::setPermissions(temporario, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // 3. Nobody may still be working in the old file: they would go on writing into the copy
    // that is set aside.
    if (programa)
        programa->fecha();
    if (QFileInfo::exists(alvo.caminho)) {
        qint64 outras = 0;
        try {
            outras = outrasConexoes(comBanco(parametros, banco));
        } catch (const db::DbError&) {
            // A database that does not open is what a restore replaces.
        }
        if (outras > 0)
            falhou(QStringLiteral("O banco de dados %1 está aberto em outro programa ou "
                                  "computador.\rFeche o ORVA01 nos outros computadores e tente "
                                  "de novo.")
                       .arg(nativo(banco)),
                   temporario);
    }

    // 4. The new file takes the old one's name in one rename, so that the name always holds a
    // whole database, the old one or the new; until then the old one also has the name
    // *.anterior. Where the file system has no second names, the old file is renamed aside
    // first.
    QString motivo;
    const bool tinhaAnterior = QFileInfo::exists(alvo.caminho);
    const bool segundoNome = tinhaAnterior
                             && ::link(QFile::encodeName(alvo.caminho).constData(),
                                       QFile::encodeName(anterior).constData())
                                    == 0;
    if (tinhaAnterior && !segundoNome && !renomeia(alvo.caminho, anterior, &motivo))
        falhou(QStringLiteral("Não foi possível substituir o banco de dados.\rDetalhe: ") + motivo,
               temporario);
    if (!renomeia(temporario, alvo.caminho, &motivo)) {
        QString desfaz;
        if (segundoNome)
            QFile::remove(anterior);
        else if (tinhaAnterior && !renomeia(anterior, alvo.caminho, &desfaz))
            throw FalhaOperacao(
                QStringLiteral("Não foi possível substituir o banco de dados, e o banco anterior "
                               "ficou guardado como %1.\rRenomeie-o para %2 antes de usar o "
                               "programa.\rDetalhe: %3")
                    .arg(nativo(anterior), nativo(alvo.caminho), desfaz));
        falhou(QStringLiteral("Não foi possível substituir o banco de dados.\rDetalhe: ") + motivo,
               temporario);
    }
    if (tinhaAnterior)
        QFile::remove(anterior);
    QString aviso;
    reabrePrograma(&aviso);
    if (!aviso.isEmpty())
        throw FalhaOperacao(QStringLiteral("O backup foi restaurado.") + aviso);
}

bool ExecutaBackup(UserInteraction& user, const QString& database, const QString& arquivoBackup,
                   const db::ContaServico& conta, const db::SaidaServico& saida)
{
    if (!guard(user, [&] { FazBackup(database, arquivoBackup, conta, saida); }))
        return false;
    user.information(MensagemErro(QStringLiteral("67")));
    return true;
}

bool ExecutaRestauracao(UserInteraction& user, const QString& arquivoBackup,
                        const QString& database, const db::ParametrosConexao& parametros,
                        db::Conexao* programa, const db::SaidaServico& saida)
{
    if (!guard(user, [&] { Restaura(arquivoBackup, database, parametros, programa, saida); }))
        return false;
    user.information(MensagemErro(QStringLiteral("70")));
    return true;
}

} // namespace maintenance
