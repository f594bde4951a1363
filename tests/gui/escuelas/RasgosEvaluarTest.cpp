// The group's "Rasgos a Evaluar" tab driven like the teacher: the sums against 100, the add, edit and
// remove dialogs, their checks, and a store that refuses a write.
#include "FormField.h"
#include "FormativeFields.h"
#include "GrupoDetallePage.h"
#include "GuiFixture.h"
#include "KeyValueStore.h"
#include "LocalRasgoEvaluacionRepository.h"
#include "RasgoEvaluacionProvider.h"
#include "StoreWriteLock.h"
#include "Uuid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace tavoru;
using namespace tavoru::test;

namespace {

const QString kLenguajes = QStringLiteral("Lenguajes");
const QString kIngles = QStringLiteral("Inglés");
const QString kBanner = QStringLiteral("¡Vaya! La suma de los rasgos no es 100%. Revisa tu configuración.");
const QString kExcelente = QStringLiteral("¡Excelente! Este campo formativo ha completado su 100%");

class RasgosEvaluarTest : public GuiFixture {
protected:
    RasgosEvaluarTest()
        : GuiFixture(kWindow, 200) {}
    Grupo grupo{newUuid(), newUuid(), QStringLiteral("Primer grado"), QStringLiteral("A"),
                QStringLiteral("2025-2026")};
    GrupoDetallePage* page = nullptr;

    RasgoEvaluacionProvider& holder() { return scope().get<RasgoEvaluacionProvider>(); }

    void openTab(QSize size = QSize(1100, 900)) {
        openWindow(size);
        page = new GrupoDetallePage(scope(), grupo, [] {});
        harness->navigator().push(page);
        page->findChild<QTabWidget*>(QStringLiteral("grupoTabs"))->setCurrentIndex(1);
        ASSERT_TRUE(waitUntil([&] {
            return page->findChildren<QWidget*>(QStringLiteral("campoCard")).size() == 5 &&
                   campoCard(kIngles) != nullptr;
        }));
    }

    QWidget* campoCard(const QString& campo) {
        for (QWidget* card : page->findChildren<QWidget*>(QStringLiteral("campoCard"))) {
            if (card->isVisible() && card->property("campo").toString() == campo)
                return card;
        }
        return nullptr;
    }
    QString pill(const QString& campo) {
        QWidget* card = campoCard(campo);
        return card ? card->findChild<QLabel*>(QStringLiteral("sumaPill"))->text() : QString();
    }
    bool pillGreen(const QString& campo) {
        return campoCard(campo)
            ->findChild<QLabel*>(QStringLiteral("sumaPill"))
            ->property("completo")
            .toBool();
    }
    bool banner(const QString& campo) { return showsText(campoCard(campo), kBanner); }
    // Waits for the card to show `text` in its pill (the tab redraws after the holder notifies).
    bool pillShows(const QString& campo, const QString& text) {
        return waitUntil([&] { return pill(campo) == text; });
    }
    RasgoEvaluacion rasgo(const QString& campo, const QString& nombre) {
        for (const RasgoEvaluacion& r : holder().getRasgosPorCampo(campo)) {
            if (r.nombre() == nombre)
                return r;
        }
        return {};
    }
    QWidget* row(const RasgoEvaluacion& r) {
        for (QWidget* widget : page->findChildren<QWidget*>(QStringLiteral("rasgoRow"))) {
            if (widget->isVisible() && widget->property("rasgoId").toString() == r.id())
                return widget;
        }
        return nullptr;
    }
    void clickIn(QWidget* root, const QString& objectName) {
        ASSERT_NE(root, nullptr) << objectName.toStdString();
        auto* button = findVisible<QAbstractButton>(root, objectName);
        ASSERT_NE(button, nullptr) << objectName.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QDialog* dialog() {
        QDialog* found = nullptr;
        waitUntil(
            [&] { return (found = findVisible<QDialog>(page, QStringLiteral("rasgoDialog"))) != nullptr; });
        return found;
    }
    static QString textOf(QDialog* d, const QString& name) {
        if (auto* edit = d->findChild<QLineEdit*>(name))
            return edit->text();
        auto* label = d->findChild<QLabel*>(name);
        return label ? label->text() : QStringLiteral("<none>");
    }
    static void fill(QDialog* d, const QString& nombre, const QString& porcentaje) {
        d->findChild<QLineEdit*>(QStringLiteral("nombre"))->setText(nombre);
        d->findChild<QLineEdit*>(QStringLiteral("porcentaje"))->setText(porcentaje);
    }
    static void confirm(QDialog* d) {
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("confirmarButton")), Qt::LeftButton);
    }
    bool dialogClosed() {
        return waitUntil(
            [&] { return findVisible<QDialog>(page, QStringLiteral("rasgoDialog")) == nullptr; });
    }
};

TEST_F(RasgosEvaluarTest, SumsFollowAddEditAndRemove) {
    openTab();
    // A new group gets two traits of 50 in every field.
    for (const QString& campo : camposFormativos()) {
        EXPECT_EQ(pill(campo), QStringLiteral("Σ 100 / 100 %")) << campo.toStdString();
        EXPECT_TRUE(pillGreen(campo));
        EXPECT_FALSE(banner(campo));
    }
    EXPECT_TRUE(showsText(page, QStringLiteral("Matriz de Evaluación Trimestral")));

    // A complete field proposes 0; a trait of 0 keeps it complete and says so.
    clickIn(campoCard(kIngles), QStringLiteral("addRasgoButton"));
    QDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(textOf(d, QStringLiteral("rasgoDialogTitle")), QStringLiteral("Añadir a Inglés"));
    EXPECT_EQ(textOf(d, QStringLiteral("porcentaje")), QStringLiteral("0"));
    EXPECT_EQ(textOf(d, QStringLiteral("puntosHint")), QStringLiteral("Puntos restantes sugeridos: 0"));
    fill(d, QStringLiteral("Oral"), QStringLiteral("0"));
    confirm(d);
    ASSERT_TRUE(dialogClosed());
    EXPECT_EQ(harness->snack(), kExcelente);
    EXPECT_EQ(harness->shell->snackBar().currentKind(), SnackKind::Success);
    ASSERT_TRUE(waitUntil([&] { return row(rasgo(kIngles, QStringLiteral("Oral"))) != nullptr; }));
    EXPECT_TRUE(pillGreen(kIngles));

    // Removing a trait of 50: Cancelar keeps it, Remover leaves the field at 50 in red.
    const RasgoEvaluacion proyectos = rasgo(kLenguajes, QStringLiteral("Proyectos y Tareas"));
    ASSERT_NE(row(proyectos), nullptr);
    clickIn(row(proyectos), QStringLiteral("removeRasgoButton"));
    EXPECT_EQ(harness->dialogs->confirmTitles, QStringList{QStringLiteral("Remover Rasgo")});
    QCoreApplication::processEvents();
    EXPECT_NE(row(proyectos), nullptr);
    EXPECT_EQ(pill(kLenguajes), QStringLiteral("Σ 100 / 100 %"));
    harness->dialogs->confirmAnswers.push_back(true);
    clickIn(row(proyectos), QStringLiteral("removeRasgoButton"));
    ASSERT_TRUE(pillShows(kLenguajes, QStringLiteral("Σ 50 / 100 %")));
    EXPECT_FALSE(pillGreen(kLenguajes));
    EXPECT_TRUE(banner(kLenguajes));
    EXPECT_EQ(row(proyectos), nullptr);
    EXPECT_TRUE(LocalRasgoEvaluacionRepository(store()).getRasgos(grupo.id()).at(1).isDeleted());

    // Adding 20 of the suggested 50: 70, still red; the name is stored tidied.
    clickIn(campoCard(kLenguajes), QStringLiteral("addRasgoButton"));
    d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(textOf(d, QStringLiteral("porcentaje")), QStringLiteral("50"));
    EXPECT_EQ(textOf(d, QStringLiteral("puntosHint")), QStringLiteral("Puntos restantes sugeridos: 50"));
    fill(d, QStringLiteral("Tareas  "), QStringLiteral("20"));
    confirm(d);
    ASSERT_TRUE(dialogClosed());
    ASSERT_TRUE(pillShows(kLenguajes, QStringLiteral("Σ 70 / 100 %")));
    EXPECT_TRUE(banner(kLenguajes));
    const RasgoEvaluacion tareas = rasgo(kLenguajes, QStringLiteral("Tareas"));
    EXPECT_EQ(tareas.porcentaje(), 20);

    // Editing it from its chip to 50 completes the field; 150 overshoots it.
    ASSERT_NE(row(tareas), nullptr);
    clickIn(row(tareas), QStringLiteral("porcentajeChip"));
    d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(textOf(d, QStringLiteral("rasgoDialogTitle")), QStringLiteral("Editar Rasgo"));
    EXPECT_EQ(textOf(d, QStringLiteral("nombre")), QStringLiteral("Tareas"));
    EXPECT_EQ(textOf(d, QStringLiteral("puntosHint")),
              QStringLiteral("Puntos disponibles en este campo: 50"));
    fill(d, QStringLiteral("Tareas\t"), QStringLiteral("50"));
    confirm(d);
    ASSERT_TRUE(dialogClosed());
    ASSERT_TRUE(pillShows(kLenguajes, QStringLiteral("Σ 100 / 100 %")));
    EXPECT_TRUE(pillGreen(kLenguajes));
    EXPECT_FALSE(banner(kLenguajes));
    EXPECT_EQ(rasgo(kLenguajes, QStringLiteral("Tareas")).id(), tareas.id());

    QTest::mouseClick(row(tareas), Qt::LeftButton, {}, QPoint(20, row(tareas)->height() / 2));
    d = dialog();
    ASSERT_NE(d, nullptr);
    fill(d, QStringLiteral("Tareas"), QStringLiteral("150"));
    confirm(d);
    ASSERT_TRUE(dialogClosed());
    ASSERT_TRUE(pillShows(kLenguajes, QStringLiteral("Σ 200 / 100 %")));
    EXPECT_TRUE(banner(kLenguajes));
}

TEST_F(RasgosEvaluarTest, InvalidInputShowsItsMessageAndKeepsTheDialogOpen) {
    openTab();
    clickIn(campoCard(kLenguajes), QStringLiteral("addRasgoButton"));
    QDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    const struct {
        const char* nombre;
        const char* porcentaje;
        const char* errorNombre;
        const char* errorPorcentaje;
    } cases[] = {
        {"", "10", "Requerido", ""},
        {"   ", "", "Requerido", "Requerido"},
        {"Examen", "abc", "", "Debe ser mayor o igual a 0"},
        {"Examen", "-5", "", "Debe ser mayor o igual a 0"},
        {"Examen", "2.5", "", "Debe ser mayor o igual a 0"},
    };
    for (const auto& c : cases) {
        fill(d, QString::fromUtf8(c.nombre), QString::fromUtf8(c.porcentaje));
        confirm(d);
        QCoreApplication::processEvents();
        EXPECT_TRUE(d->isVisible()) << c.nombre << '/' << c.porcentaje;
        EXPECT_EQ(d->findChild<FormField*>(QStringLiteral("nombreField"))->error(),
                  QString::fromUtf8(c.errorNombre));
        EXPECT_EQ(d->findChild<FormField*>(QStringLiteral("porcentajeField"))->error(),
                  QString::fromUtf8(c.errorPorcentaje));
    }
    EXPECT_EQ(holder().getRasgosPorCampo(kLenguajes).size(), 2);
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cancelarButton")), Qt::LeftButton);
    EXPECT_TRUE(dialogClosed());
    EXPECT_EQ(holder().getRasgosPorCampo(kLenguajes).size(), 2);
}

TEST_F(RasgosEvaluarTest, FailedWriteKeepsTheDialogAndWhatWasTyped) {
    openTab();
    clickIn(campoCard(kLenguajes), QStringLiteral("addRasgoButton"));
    QDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    fill(d, QStringLiteral("Exposición"), QStringLiteral("10"));
    {
        StoreWriteLock lock(services->temp.storePath());
        ASSERT_TRUE(lock.held());
        confirm(d);
    }
    EXPECT_EQ(harness->snack(), QStringLiteral("No se pudo guardar el rasgo"));
    EXPECT_EQ(harness->shell->snackBar().currentKind(), SnackKind::Error);
    ASSERT_TRUE(d->isVisible());
    EXPECT_EQ(textOf(d, QStringLiteral("nombre")), QStringLiteral("Exposición"));
    EXPECT_EQ(textOf(d, QStringLiteral("porcentaje")), QStringLiteral("10"));
    EXPECT_EQ(holder().getRasgosPorCampo(kLenguajes).size(), 2);

    // Once the store writes again, the same dialog saves.
    confirm(d);
    ASSERT_TRUE(dialogClosed());
    ASSERT_TRUE(pillShows(kLenguajes, QStringLiteral("Σ 110 / 100 %")));
    EXPECT_EQ(LocalRasgoEvaluacionRepository(store()).getRasgos(grupo.id()).size(), 11);
}

} // namespace
