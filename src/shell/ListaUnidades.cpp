/*
 * Builds the list of places to pick files from. The home folder comes first if it exists, then
 * each valid, ready volume sorted by root path. Roots already listed, virtual file system types
 * and system folders are skipped. Each volume gets a display name with its root, a network mark
 * and its label or folder name.
 */
#include "shell/ListaUnidades.h"

#include <QDir>
#include <QSet>
#include <QStorageInfo>

#include <algorithm>

namespace {

bool sistemaVirtual(const QByteArray& tipo)
{
    static const QSet<QByteArray> virtuais = {
        "proc",        "sysfs",      "devtmpfs",    "devpts",     "tmpfs",
        "cgroup",      "cgroup2",    "pstore",      "bpf",        "tracefs",
        "debugfs",     "securityfs", "mqueue",      "hugetlbfs",  "configfs",
        "fusectl",     "autofs",     "binfmt_misc", "overlay",    "squashfs",
        "nsfs",        "efivarfs",   "ramfs",       "rpc_pipefs", "fuse.gvfsd-fuse",
        "fuse.portal", "fuse.lxcfs", "selinuxfs",   "none"};
    return virtuais.contains(tipo);
}

bool pastaDeSistema(const QString& raiz)
{
    static const QStringList prefixos = {QStringLiteral("/proc"), QStringLiteral("/sys"),
                                         QStringLiteral("/dev"),  QStringLiteral("/boot"),
                                         QStringLiteral("/snap"), QStringLiteral("/var"),
                                         QStringLiteral("/etc"),  QStringLiteral("/usr")};
    // Under /run only mounts inside /run/media pass; everything else under /run counts as a system
    // folder.
    if (raiz.startsWith(QLatin1String("/run/")) && !raiz.startsWith(QLatin1String("/run/media/")))
        return true;
    return std::any_of(prefixos.begin(), prefixos.end(), [&](const QString& p) {
        // Matches the prefix itself or a path below it, so "/variable" is not caught by "/var".
        return raiz == p || raiz.startsWith(p + QLatin1Char('/'));
    });
}

QString nomeLegivel(const QStorageInfo& v)
{
    const QString raiz = v.rootPath();
    if (raiz == QLatin1String("/"))
        return QStringLiteral("Sistema (/)");
    const QByteArray tipo = v.fileSystemType();
    const bool rede = tipo.startsWith("nfs") || tipo == "cifs" || tipo == "smbfs" || tipo == "smb3"
                      || tipo.startsWith("fuse.sshfs");
    QString nome = v.name();
    // A volume without a label falls back to the last part of its root: "/media/usb" shows as "usb
    // (/media/usb)".
    if (nome.isEmpty())
        nome = QDir(raiz).dirName();
    return (rede ? QStringLiteral("Rede: ") : QString()) + nome + QStringLiteral(" (") + raiz
           + QLatin1Char(')');
}

} // namespace

QList<Unidade> ListaUnidades()
{
    QList<Unidade> lista;
    const QString home = QDir::homePath();
    if (QDir(home).exists())
        lista.append({home, QStringLiteral("Pasta pessoal (") + home + QLatin1Char(')')});

    QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    std::sort(volumes.begin(), volumes.end(), [](const QStorageInfo& a, const QStorageInfo& b) {
        return a.rootPath() < b.rootPath();
    });
    // Seeding the set with the home path keeps a volume mounted at the home folder from appearing
    // twice.
    QSet<QString> vistos{home};
    for (const QStorageInfo& v : volumes) {
        if (!v.isValid() || !v.isReady())
            continue;
        const QString raiz = v.rootPath();
        if (vistos.contains(raiz) || sistemaVirtual(v.fileSystemType()) || pastaDeSistema(raiz))
            continue;
        vistos.insert(raiz);
        lista.append({raiz, nomeLegivel(v)});
    }
    return lista;
}
