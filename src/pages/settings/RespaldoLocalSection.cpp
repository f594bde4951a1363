/*
 * Saves all local data to a file and replaces it from a file or from an automatic restore point.
 * Both ways of restoring meet in _restoreFrom(), which reads the file, asks for confirmation,
 * settles what happens to cloud records and only then touches the store. The section does not draw
 * the overlay or restart anything itself: it tells the page through busyRequested and
 * restartRequested. m_busy is shared with the rows of the list, which are rebuilt while an
 * operation may still be running, so new rows take their enabled state from it.
 */
#include "RespaldoLocalSection.h"

#include "AppScope.h"
#include "BackupFileTexts.h"
#include "DialogService.h"
#include "SavedInFolderMessage.h"
#include "Services.h"
#include "SettingsTexts.h"
#include "SnackBar.h"
#include "SyncTexts.h"
#include "Widgets.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace tavoru {

namespace {

const QString kFileFilter = QStringLiteral("Respaldo de Tavoru (*.json)");
// Where the point rows start, under the text of the tile above them (16 + 40 + 16).
constexpr int kListIndent = 72;

// The folder the file dialogs start in: the teacher's documents, or home without one.
QString documentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

} // namespace

RespaldoLocalSection::RespaldoLocalSection(AppScope& scope, QWidget* parent)
    : SettingsSection(QStringLiteral("Respaldo local"), parent)
    , m_scope(scope) {
    setObjectName(QStringLiteral("respaldoLocalSection"));

    m_saveTile = new SettingsTile(
        QStringLiteral("save"), QColor(0x43A047), QStringLiteral("Guardar respaldo…"),
        QStringLiteral("Guarda en un archivo todo lo de esta computadora: escuelas, grupos, alumnos, "
                       "asistencias y calificaciones."),
        nullptr, true, this);
    m_saveTile->setObjectName(QStringLiteral("guardarRespaldoTile"));
    connect(m_saveTile, &SettingsTile::clicked, this, &RespaldoLocalSection::_saveBackup);
    addRow(m_saveTile);

    m_restoreTile = new SettingsTile(
        QStringLiteral("settings_backup_restore"), QColor(0x1E88E5), QStringLiteral("Restaurar respaldo…"),
        QStringLiteral("Reemplaza todo lo de esta computadora por lo que guarda un archivo de respaldo."),
        nullptr, true, this);
    m_restoreTile->setObjectName(QStringLiteral("restaurarRespaldoTile"));
    connect(m_restoreTile, &SettingsTile::clicked, this, &RespaldoLocalSection::_restoreBackupFile);
    addRow(m_restoreTile);

    // The heading and the list share one container so that the card counts them as a single row
    // and puts no divider between them. The list can then be refilled without touching the card.
    auto* points = new QWidget(this);
    auto* pointsLayout = new QVBoxLayout(points);
    pointsLayout->setContentsMargins(0, 0, 0, 12);
    pointsLayout->setSpacing(0);
    // Not clickable, so this tile gets no chevron, hand cursor or keyboard focus.
    auto* heading = new SettingsTile(
        QStringLiteral("history"), QColor(0xFB8C00), QStringLiteral("Puntos de restauración"),
        QStringLiteral("Antes de cada operación que reemplaza o borra lo de esta computadora se guarda "
                       "sola una copia en la carpeta «respaldos» de la carpeta de datos. Se conservan las "
                       "%1 más recientes.")
            .arg(RestorePointService::kKeep),
        nullptr, false, points);
    heading->setObjectName(QStringLiteral("puntosRestauracionTile"));
    heading->setToolTip(QDir::toNativeSeparators(m_scope.services().restorePoints.folder()));
    pointsLayout->addWidget(heading);
    m_pointsList = new QVBoxLayout;
    m_pointsList->setContentsMargins(kListIndent, 0, 16, 0);
    m_pointsList->setSpacing(0);
    pointsLayout->addLayout(m_pointsList);
    addRow(points);

    // Needs m_pointsList, so it runs once the layout is in place.
    reloadRestorePoints();
}

// Remembers the state as well as applying it, because _makePointRow() reads m_busy for rows
// created later.
void RespaldoLocalSection::setBusy(bool busy) {
    m_busy = busy;
    m_saveTile->setEnabled(!busy);
    m_restoreTile->setEnabled(!busy);
    for (QPushButton* button : std::as_const(m_pointButtons))
        button->setEnabled(!busy);
}

// Rebuilds the list from scratch: the old rows go, then come either the rows for the points found
// or one label saying there are none.
void RespaldoLocalSection::reloadRestorePoints() {
    // takeAt() hands over the layout item but not its widget, so each is freed separately. The
    // widget goes through deleteLater() because a restore started from a row's own button gets
    // here while that button's clicked signal is still being handled; deleting it at once would
    // destroy the sender and its lambda.
    while (QLayoutItem* item = m_pointsList->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    // The old buttons are about to die, and setBusy() must not reach them through this list.
    m_pointButtons.clear();

    QList<RestorePoint> points = m_scope.services().restorePoints.list();
    // Keeps the first kKeep entries in the order list() gives them, so the rows never outnumber
    // what the heading promises.
    if (points.size() > RestorePointService::kKeep)
        points.resize(RestorePointService::kKeep);
    if (points.isEmpty()) {
        auto* empty = makeStyledLabel(
            QStringLiteral("Aún no hay puntos de restauración. Se crean solos antes de descargar desde la "
                           "nube, borrar las bases de datos locales, remover la escuela demo o restaurar "
                           "un respaldo."),
            13, false, QColor(0x9E9E9E), this);
        empty->setObjectName(QStringLiteral("sinPuntosLabel"));
        empty->setWordWrap(true);
        empty->setContentsMargins(0, 4, 0, 4);
        m_pointsList->addWidget(empty);
        return;
    }
    for (int i = 0; i < points.size(); ++i) {
        // Dividers go between rows only: three points give two dividers.
        if (i > 0)
            m_pointsList->addWidget(makeDivider(this));
        m_pointsList->addWidget(_makePointRow(points.at(i)));
    }
}

// Builds one row and registers its button in m_pointButtons, so that setBusy() can reach it.
QWidget* RespaldoLocalSection::_makePointRow(const RestorePoint& point) {
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("restorePointRow"));
    row->setProperty("filePath", point.filePath);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* moment = makeStyledLabel(momentText(point.created), 14, true, QColor(0x212121), row);
    moment->setObjectName(QStringLiteral("restorePointMoment"));
    auto* detail = makeStyledLabel(restorePointReasonLabel(point.reason) + QStringLiteral(" · ") +
                                       fileSizeText(point.sizeBytes),
                                   13, false, QColor(0x757575), row);
    detail->setObjectName(QStringLiteral("restorePointDetail"));
    texts->addWidget(moment);
    texts->addWidget(detail);
    layout->addLayout(texts, 1);
    QPushButton* restore =
        makeButton(QStringLiteral("Restaurar"), StyleRole::Outlined, QStringLiteral("restore"), row);
    restore->setObjectName(QStringLiteral("restaurarPuntoButton"));
    // Lower than the theme's outlined buttons, so the list stays compact.
    restore->setStyleSheet(QStringLiteral("QPushButton { padding: 6px 14px; }"));
    // After a successful restore the list is rebuilt while still busy, and the new buttons must
    // start disabled.
    restore->setEnabled(!m_busy);
    layout->addWidget(restore, 0, Qt::AlignVCenter);
    m_pointButtons.append(restore);
    // The lambda holds its own copy of the point, since the list the reference comes from is gone
    // once reloadRestorePoints() returns.
    connect(restore, &QPushButton::clicked, this, [this, point] { _restorePoint(point); });
    return row;
}

void RespaldoLocalSection::_saveBackup() {
    const QString suggested = documentsFolder() + QLatin1Char('/') + backupFileName(QDate::currentDate());
    const std::optional<QString> path =
        m_scope.dialogs().chooseSaveFile(this, QStringLiteral("Guardar respaldo"), suggested, kFileFilter);
    if (!path)
        return;
    // Sent only after a path was chosen, so cancelling the file dialog never raises the overlay.
    Q_EMIT busyRequested(true);
    try {
        BackupService::createBackup(m_scope.store(), *path);
    } catch (const BackupError& error) {
        Q_EMIT busyRequested(false);
        m_scope.snackBar().showMessage(QStringLiteral("No se pudo guardar el respaldo: ") + error.message(),
                                       SnackKind::Error);
        return;
    }
    // The overlay is released before the message appears, as in the error branch above.
    Q_EMIT busyRequested(false);
    showSavedInFolder(m_scope.snackBar(), m_scope.dialogs(),
                      QStringLiteral("Respaldo guardado en ") + QDir::toNativeSeparators(*path),
                      QFileInfo(*path).absolutePath());
}

void RespaldoLocalSection::_restoreBackupFile() {
    const std::optional<QString> path = m_scope.dialogs().chooseOpenFile(
        this, QStringLiteral("Restaurar respaldo"), documentsFolder(), kFileFilter);
    if (!path)
        return;
    _restoreFrom(*path, QStringLiteral("¿Restaurar respaldo?"), QStringLiteral("El respaldo"));
}

// The reason goes into the note in lower case because it lands in parentheses in the middle of the
// question's sentence.
void RespaldoLocalSection::_restorePoint(const RestorePoint& point) {
    _restoreFrom(point.filePath, QStringLiteral("¿Volver a este punto de restauración?"),
                 QStringLiteral("El punto de restauración"),
                 QStringLiteral(" (%1)").arg(restorePointReasonLabel(point.reason).toLower()));
}

// The common path of both restores. Each return before busyRequested(true) leaves the store as it
// was and needs no clean-up; from there on, a failure must go through _restoreFailed() to undo the
// busy state.
void RespaldoLocalSection::_restoreFrom(const QString& filePath, const QString& title, const QString& what,
                                        const QString& note) {
    BackupContents contents;
    try {
        // Read before asking, so that an unreadable file ends here and the question can tell what
        // the file holds.
        contents = BackupService::readFile(filePath);
    } catch (const BackupError& error) {
        m_scope.snackBar().showMessage(QStringLiteral("No se pudo restaurar: ") + error.message(),
                                       SnackKind::Error);
        return;
    }
    const BackupSummary summary = BackupService::summarize(contents);
    // The five values go into a single arg() call, which replaces all the markers in one pass, so
    // a percent sign inside one of the texts is not taken for a marker. With "El respaldo" and an
    // empty note the sentence starts "El respaldo del <moment> tiene".
    const QString text =
        QStringLiteral("%1 del %2%3 tiene %4.\n\nRestaurarlo reemplaza todo lo que hay en esta computadora. "
                       "Antes se guarda un punto de restauración con los datos actuales.\n\n%5")
            .arg(what, momentText(summary.created), note,
                 recordCountsText(summary.escuelas, summary.grupos, summary.alumnos),
                 lastUploadSentence(m_scope.services().preferences.getLastUpload(),
                                    QDateTime::currentDateTime()));
    if (!m_scope.dialogs().confirm(this, title, text, QStringLiteral("Restaurar")))
        return;
    // Records this computer has and the backup lacks stay in the cloud unless the teacher says so.
    CloudRemovals removals = CloudRemovals::StayInCloud;
    // Stays 0 when the count fails. The question about the cloud is then skipped and the records
    // stay there, which is the choice that removes nothing.
    qsizetype missing = 0;
    try {
        missing = BackupService::recordsNotIn(m_scope.store(), contents);
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("Could not count the records the backup lacks: ") +
                                    QString::fromUtf8(error.what());
    }
    // Declining this second question does not cancel the restore; it only keeps StayInCloud. With
    // nothing missing, the && stops before the dialog is shown.
    if (missing > 0 && m_scope.dialogs().confirm(this, QStringLiteral("¿Quitar también de la nube?"),
                                                 restoreRemovalsQuestion(missing) + QStringLiteral("\n\n") +
                                                     restoreRemovalsStayText(),
                                                 QStringLiteral("Quitar de la nube"), ConfirmTone::Danger))
        removals = CloudRemovals::RemoveFromCloud;

    Q_EMIT busyRequested(true);
    // Disables this section's own actions directly, besides asking the page for its overlay.
    setBusy(true);
    try {
        // Uses the contents read at the start, so what is restored is what the question described
        // even if the file has changed since.
        m_scope.services().restorePoints.restore(contents, removals);
    } catch (const BackupError& error) {
        _restoreFailed(error.message());
        return;
    } catch (const std::exception& error) {
        // Nothing was replaced, but the teacher must hear of it; the library's own text is for the log.
        qWarning().noquote()
            << QStringLiteral("No se pudo restaurar %1: %2").arg(filePath, QString::fromUtf8(error.what()));
        _restoreFailed(QStringLiteral("ocurrió un error inesperado; no se cambió nada."));
        return;
    }
    // busyRequested(false) is not sent on success: the section stays disabled until the restart,
    // so no new operation can begin on the replaced store.
    reloadRestorePoints();
    m_scope.snackBar().showMessage(QStringLiteral("Respaldo restaurado. Reiniciando la aplicación..."),
                                   SnackKind::Success);
    Q_EMIT restartRequested();
}

void RespaldoLocalSection::_restoreFailed(const QString& reason) {
    // Comes before the reload, so that the rebuilt rows read m_busy as false and their buttons are
    // enabled again.
    setBusy(false);
    // A restore point may have been written before the failure.
    reloadRestorePoints();
    Q_EMIT busyRequested(false);
    m_scope.snackBar().showMessage(QStringLiteral("No se pudo restaurar: ") + reason, SnackKind::Error);
}

} // namespace tavoru
