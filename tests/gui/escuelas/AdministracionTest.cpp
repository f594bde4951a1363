// The school administration screen driven like the teacher: schools, groups and students created,
// edited and deleted through the real widgets, with the deletions' cascades checked in the store.
#include "EscuelasTestSupport.h"

#include <QLabel>

using namespace tavoru;
using namespace tavoru::test;

namespace {

using AdministracionTest = EscuelasFixture;

// One scenario whose steps build on each other: the school registered first becomes the parent of
// the group, and the group the parent of the student. Deletion then runs the other way, student
// before group, so each of the two confirmations concerns a single record. After every save the
// order of checks is the same: the form has closed, the snack names the result, then the stored
// data or the page is read.
TEST_F(AdministracionTest, SchoolGroupAndStudentFromCreationToDeletion) {
    openPage();
    EXPECT_TRUE(showsText(page, QStringLiteral("No hay escuelas. Presiona + para registrar una.")));
    EXPECT_NE(findVisible(page, QStringLiteral("rightPlaceholder")), nullptr);

    // School.
    clickNamed(page, QStringLiteral("addCentroButton"));
    QDialog* form = waitForForm();
    ASSERT_NE(form, nullptr);
    typeText(form, QStringLiteral("nombre"), QStringLiteral("Telesecundaria Benito Juárez"));
    typeText(form, QStringLiteral("clave"), QStringLiteral("23ETV0001K"));
    save(form);
    // A form that refuses its input stays open, so waiting for it to close stops the test here
    // instead of at a later, less telling check.
    ASSERT_TRUE(waitUntil([] { return openFormDialog() == nullptr; }));
    EXPECT_EQ(harness->snack(), QStringLiteral("Escuela registrada correctamente"));
    // The id is not chosen by the test, so the record is fetched from the provider. The row
    // lookups and store checks further down go by this id, which keeps them valid after the school
    // is renamed.
    const QList<CentroTrabajo> centros = scope().get<CentroTrabajoProvider>().centros();
    ASSERT_EQ(centros.size(), 1);
    const CentroTrabajo centro = centros.first();
    EXPECT_TRUE(waitUntil([&] { return showsText(page, QStringLiteral("23ETV0001K")); }));

    // Group, from the empty school's own button.
    selectCentro(centro);
    EXPECT_EQ(centroRow(centro)->property("selected").toBool(), true);
    ASSERT_TRUE(
        waitUntil([&] { return showsText(page, QStringLiteral("Esta escuela no tiene grupos activos.")); }));
    clickNamed(page, QStringLiteral("agregarGrupoButton"));
    form = waitForForm();
    ASSERT_NE(form, nullptr);
    choose(form, QStringLiteral("grado"), QStringLiteral("Primer grado"));
    // The letter is typed as a small "a", while the group's name is expected as Primer grado "A" -
    // 2025-2026, so this also covers the change to a capital.
    typeText(form, QStringLiteral("grupoLetra"), QStringLiteral("a"));
    choose(form, QStringLiteral("cicloEscolar"), QStringLiteral("2025-2026"));
    save(form);
    ASSERT_TRUE(waitUntil([] { return openFormDialog() == nullptr; }));
    EXPECT_EQ(harness->snack(), QStringLiteral("Grupo registrado correctamente"));
    ASSERT_EQ(scope().get<GrupoProvider>().grupos().size(), 1);
    const Grupo grupo = scope().get<GrupoProvider>().grupos().first();
    // The form was opened from the school's panel and no school was picked in it, so the parent id
    // has to come from the current selection.
    EXPECT_EQ(grupo.centroTrabajoId(), centro.id());
    ASSERT_TRUE(waitUntil([&] { return showsText(page, QStringLiteral("Primer grado \"A\" - 2025-2026")); }));

    // Student, typed in lower case: names get their capitals while typing.
    click(grupoCard(grupo));
    ASSERT_TRUE(
        waitUntil([&] { return showsText(page, QStringLiteral("No hay alumnos adscritos a este grupo")); }));
    EXPECT_NE(findVisible(page, QStringLiteral("grupoPill")), nullptr);
    clickNamed(page, QStringLiteral("inscribirAlumnoButton"));
    form = waitForForm();
    ASSERT_NE(form, nullptr);
    typeText(form, QStringLiteral("nombres"), QStringLiteral("ana sofía"));
    typeText(form, QStringLiteral("apellidoPaterno"), QStringLiteral("pérez"));
    choose(form, QStringLiteral("genero"), QStringLiteral("Femenino"));
    save(form);
    ASSERT_TRUE(waitUntil([] { return openFormDialog() == nullptr; }));
    EXPECT_EQ(harness->snack(), QStringLiteral("Alumno matriculado correctamente"));
    ASSERT_EQ(scope().get<AlumnoProvider>().alumnos().size(), 1);
    const Alumno alumno = scope().get<AlumnoProvider>().alumnos().first();
    // Reading the JSON from the store, not the provider's list, proves that the student was
    // written out and not just held in memory.
    const QJsonObject record = storedRecord(QStringLiteral("alumnos"), alumno.id());
    EXPECT_EQ(record.value(QStringLiteral("nombres")).toString(), QStringLiteral("Ana Sofía"));
    EXPECT_EQ(record.value(QStringLiteral("grupoId")).toString(), grupo.id());
    // QJsonObject gives an undefined value for a missing key, and isNull() is false for that. The
    // loop therefore demands that each of these keys is present in the record with an explicit
    // null.
    for (const char* absent : {"matricula", "apellidoMaterno", "edad", "observaciones", "curp"})
        EXPECT_TRUE(record.value(QLatin1String(absent)).isNull()) << absent;
    ASSERT_TRUE(waitUntil([&] { return showsText(page, QStringLiteral("Pérez Ana Sofía")); }));
    EXPECT_TRUE(showsText(page, QStringLiteral("Alumnos Matriculados (1)")));

    // Student edit keeps the identifier and the group.
    clickNamed(alumnoCard(alumno), QStringLiteral("editAlumnoButton"));
    form = waitForForm();
    ASSERT_NE(form, nullptr);
    // The whole surname is replaced at once, with two spaces before it and one after. The stored
    // value must be "Gómez", so the edit also shows that outer spaces are trimmed.
    setText(form, QStringLiteral("apellidoPaterno"), QStringLiteral("  Gómez "));
    save(form);
    ASSERT_TRUE(waitUntil([] { return openFormDialog() == nullptr; }));
    EXPECT_EQ(harness->snack(), QStringLiteral("Alumno actualizado"));
    EXPECT_EQ(storedRecord(QStringLiteral("alumnos"), alumno.id())
                  .value(QStringLiteral("apellidoPaterno"))
                  .toString(),
              QStringLiteral("Gómez"));
    // An edit that added a second record instead of replacing the first would give 2 here.
    EXPECT_EQ(stored(QStringLiteral("alumnos")).size(), 1);
    ASSERT_TRUE(waitUntil([&] { return showsText(page, QStringLiteral("Gómez Ana Sofía")); }));

    // Student deletion.
    dialogs().confirmAnswers.push_back(true);
    clickNamed(alumnoCard(alumno), QStringLiteral("deleteAlumnoButton"));
    // value(0) gives an empty string when no title was recorded, so a missing question fails the
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(dialogs().confirmTitles.value(0), QStringLiteral("Revocar Alumno"));
    EXPECT_EQ(harness->snack(), QStringLiteral("Estudiante descartado"));
    // Deletion keeps the record and sets its isDeleted mark. This check would also fail if the
    // record had been removed outright, because a missing record does not count as deleted.
    EXPECT_TRUE(storedDeleted(QStringLiteral("alumnos"), alumno.id()));
    ASSERT_TRUE(
        waitUntil([&] { return showsText(page, QStringLiteral("No hay alumnos adscritos a este grupo")); }));

    // Back to the school; its edit shows the new name in the list and the panel's header.
    clickNamed(page, QStringLiteral("volverButton"));
    ASSERT_TRUE(waitUntil([&] { return grupoCard(grupo) != nullptr; }));
    clickNamed(page, QStringLiteral("ajustesButton"));
    form = waitForForm();
    ASSERT_NE(form, nullptr);
    // The edit form must open with the stored key filled in; saving then changes the name alone.
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("clave"))->text(), QStringLiteral("23ETV0001K"));
    setText(form, QStringLiteral("nombre"), QStringLiteral("Telesecundaria Emiliano Zapata"));
    save(form);
    ASSERT_TRUE(waitUntil([] { return openFormDialog() == nullptr; }));
    EXPECT_EQ(harness->snack(), QStringLiteral("Escuela actualizada"));
    auto* title = findVisible<QLabel>(page, QStringLiteral("escuelaTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Telesecundaria Emiliano Zapata"));
    // The row is looked up again by id rather than kept from before, so the test holds even if the
    // list builds new rows after the save.
    ASSERT_TRUE(waitUntil([&] { return centroRow(centro) != nullptr; }));
    auto* rowName = centroRow(centro)->findChild<QLabel*>(QStringLiteral("centroNombre"));
    EXPECT_EQ(rowName->text(), QStringLiteral("Telesecundaria Emiliano Zapata"));
    EXPECT_EQ(stored(QStringLiteral("centros_trabajo")).size(), 1);

    // Group deletion.
    dialogs().confirmAnswers.push_back(true);
    clickNamed(grupoCard(grupo), QStringLiteral("deleteGrupoButton"));
    // Titles add up over the test: index 0 was the student's question, so the group's is at index
    // 1.
    EXPECT_EQ(dialogs().confirmTitles.value(1), QStringLiteral("Eliminar Grupo"));
    EXPECT_EQ(harness->snack(), QStringLiteral("Grupo eliminado"));
    EXPECT_TRUE(storedDeleted(QStringLiteral("grupos"), grupo.id()));
    ASSERT_TRUE(
        waitUntil([&] { return showsText(page, QStringLiteral("Esta escuela no tiene grupos activos.")); }));
}

// School A gets two groups with two and one students, school B one group with one student.
// Removing A must therefore reach records two levels down and through both groups, while B shows
// that the cascade follows the parent ids and does not sweep whole documents.
TEST_F(AdministracionTest, DeletingASchoolMarksItsGroupsAndStudentsDeletedAndNothingElse) {
    const CentroTrabajo a = seedCentro(QStringLiteral("Escuela A"));
    const CentroTrabajo b = seedCentro(QStringLiteral("Escuela B"));
    const Grupo a1 = seedGrupo(a, QStringLiteral("Primer grado"), QStringLiteral("A"));
    const Grupo a2 = seedGrupo(a, QStringLiteral("Segundo grado"), QStringLiteral("A"));
    const Grupo b1 = seedGrupo(b, QStringLiteral("Primer grado"), QStringLiteral("B"));
    const QList<Alumno> deA{seedAlumno(a1, QStringLiteral("Uno"), QStringLiteral("Ana")),
                            seedAlumno(a1, QStringLiteral("Dos"), QStringLiteral("Beto")),
                            seedAlumno(a2, QStringLiteral("Tres"), QStringLiteral("Carla"))};
    const Alumno deB = seedAlumno(b1, QStringLiteral("Cuatro"), QStringLiteral("Dora"));
    // The attendance entry points at a group and a student that are about to be deleted. It is
    // kept as raw bytes so that the later comparison notices even a rewrite that changes nothing
    // but the formatting.
    const QByteArray asistencias =
        QStringLiteral(
            R"([{"id":"m1","grupoId":"%1","alumnoId":"%2","fecha":"2025-03-05","estado":"falta"}])")
            .arg(a1.id(), deA.first().id())
            .toUtf8();
    // Written straight to the store, since no seeding helper covers this document, and before the
    // page opens.
    store().setDocumentText(QStringLiteral("asistencias"), asistencias);

    openPage();
    selectCentro(a);
    // Waiting for a card of the second group makes sure the school's groups have been read before
    // the deletion starts.
    ASSERT_TRUE(waitUntil([&] { return grupoCard(a2) != nullptr; }));
    dialogs().confirmAnswers.push_back(true);
    clickNamed(page, QStringLiteral("darDeBajaButton"));

    // Comparing the full list proves that one question covers the whole cascade: separate
    // questions for the groups or students would make it longer.
    EXPECT_EQ(dialogs().confirmTitles, QStringList{QStringLiteral("Eliminar Escuela")});
    EXPECT_EQ(harness->snack(), QStringLiteral("Escuela eliminada exitosamente"));
    EXPECT_TRUE(storedDeleted(QStringLiteral("centros_trabajo"), a.id()));
    EXPECT_TRUE(storedDeleted(QStringLiteral("grupos"), a1.id()));
    EXPECT_TRUE(storedDeleted(QStringLiteral("grupos"), a2.id()));
    for (const Alumno& alumno : deA)
        EXPECT_TRUE(storedDeleted(QStringLiteral("alumnos"), alumno.id())) << alumno.nombres().toStdString();
    EXPECT_FALSE(storedDeleted(QStringLiteral("centros_trabajo"), b.id()));
    EXPECT_FALSE(storedDeleted(QStringLiteral("grupos"), b1.id()));
    EXPECT_FALSE(storedDeleted(QStringLiteral("alumnos"), deB.id()));
    // A document that had vanished turns into an empty array of bytes here, which differs from the
    // text written above and fails the check.
    EXPECT_EQ(store().documentText(QStringLiteral("asistencias")).value_or(QByteArray()), asistencias);

    // With its school gone the right side has nothing to show and must fall back to the
    // placeholder seen when the page first opens.
    ASSERT_TRUE(waitUntil([&] { return findVisible(page, QStringLiteral("rightPlaceholder")) != nullptr; }));
    EXPECT_EQ(centroRow(a), nullptr);
    EXPECT_NE(centroRow(b), nullptr);
}

// No answer is queued in this test, and each of the three questions is expected to count as
// refused. It goes from student to group to school, which is possible because every record is
// still there after the refusal before it.
TEST_F(AdministracionTest, CancellingAnyConfirmationLeavesTheStoreUnchanged) {
    const CentroTrabajo centro = seedCentro(QStringLiteral("Escuela Cancelada"));
    const Grupo grupo = seedGrupo(centro, QStringLiteral("Tercer grado"), QStringLiteral("C"));
    const Alumno alumno = seedAlumno(grupo, QStringLiteral("Ruiz"), QStringLiteral("Eva"));
    openPage();
    openGrupo(centro, grupo);
    // The snapshot is taken once the group is open, so anything written while seeding or
    // navigating is already in it and just the three clicks are measured.
    const auto before = everything();

    ASSERT_TRUE(waitUntil([&] { return alumnoCard(alumno) != nullptr; }));
    clickNamed(alumnoCard(alumno), QStringLiteral("deleteAlumnoButton"));
    QCoreApplication::processEvents(); // whatever the click posted has run
    // Nothing is supposed to change, so there is no new state to wait for; the events are run once
    // and the card must still be there.
    EXPECT_NE(alumnoCard(alumno), nullptr);

    clickNamed(page, QStringLiteral("volverButton"));
    ASSERT_TRUE(waitUntil([&] { return grupoCard(grupo) != nullptr; }));
    clickNamed(grupoCard(grupo), QStringLiteral("deleteGrupoButton"));
    clickNamed(page, QStringLiteral("darDeBajaButton"));
    QCoreApplication::processEvents(); // whatever the click posted has run

    // The exact list proves that all three questions were really asked. Without it, buttons that
    // did nothing would leave the store unchanged as well.
    EXPECT_EQ(dialogs().confirmTitles,
              (QStringList{QStringLiteral("Revocar Alumno"), QStringLiteral("Eliminar Grupo"),
                           QStringLiteral("Eliminar Escuela")}));
    EXPECT_TRUE(everything() == before);
    EXPECT_NE(grupoCard(grupo), nullptr);
    EXPECT_NE(centroRow(centro), nullptr);
    // An empty snack means that no success message was shown for a refused deletion.
    EXPECT_EQ(harness->snack(), QString());
}

TEST_F(AdministracionTest, SwitchingSchoolsShowsOnlyTheSelectedSchoolsGroups) {
    const CentroTrabajo a = seedCentro(QStringLiteral("Escuela A"));
    // QString() still fills the optional, so school B has a key that is empty, while school A,
    // seeded without the argument, has none.
    const CentroTrabajo b = seedCentro(QStringLiteral("Escuela B"), QString());
    const Grupo deA = seedGrupo(a, QStringLiteral("Primer grado"), QStringLiteral("A"));
    const Grupo deB = seedGrupo(b, QStringLiteral("Tercer grado"), QStringLiteral("B"));
    openPage();

    // No key at all and an empty key read differently.
    ASSERT_TRUE(waitUntil([&] { return centroRow(b) != nullptr; }));
    EXPECT_EQ(centroRow(a)->findChild<QLabel*>(QStringLiteral("centroClave"))->text(),
              QStringLiteral("Sin clave registrada"));
    EXPECT_EQ(centroRow(b)->findChild<QLabel*>(QStringLiteral("centroClave"))->text(), QString());

    selectCentro(a);
    ASSERT_TRUE(waitUntil([&] { return grupoCard(deA) != nullptr; }));
    // A plain click is used because selectCentro waits and so runs the event loop. The next check
    // has to see the page right after the click, before any queued work.
    click(centroRow(b));
    // Not even for the frame before B's groups are read.
    EXPECT_FALSE(shownOrPending(QStringLiteral("grupoCard"), "grupoId", deA.id()));
    ASSERT_TRUE(waitUntil([&] { return grupoCard(deB) != nullptr; }));
    EXPECT_EQ(grupoCard(deA), nullptr);
    EXPECT_TRUE(centroRow(b)->property("selected").toBool());
    EXPECT_FALSE(centroRow(a)->property("selected").toBool());

    // Selecting a school closes the open group.
    click(grupoCard(deB));
    ASSERT_TRUE(waitUntil([&] { return findVisible(page, QStringLiteral("grupoDetallePage")) != nullptr; }));
    click(centroRow(a));
    ASSERT_TRUE(waitUntil([&] { return grupoCard(deA) != nullptr; }));
    EXPECT_EQ(findVisible(page, QStringLiteral("grupoDetallePage")), nullptr);
}

// Five students cover three spellings of "Femenino", which give pink, and two other values, which
// give blue. The empty string stands for a student without a gender and shows that blue is also
// the fallback.
TEST_F(AdministracionTest, StudentBadgeFollowsTheGenderWhateverItsCase) {
    const CentroTrabajo centro = seedCentro(QStringLiteral("Escuela"));
    const Grupo grupo = seedGrupo(centro, QStringLiteral("Primer grado"), QStringLiteral("A"));
    const struct {
        const char* genero;
        const char* badge;
    } cases[] = {{"FEMENINO", "pink"},
                 {"femenino", "pink"},
                 {"Femenino", "pink"},
                 {"Masculino", "blue"},
                 {"", "blue"}};
    QList<std::pair<Alumno, QString>> seeded;
    // The surname is the gender plus "x", so it is not blank even for the empty case, where it is
    // just "x". The empty gender is passed explicitly; leaving it out would give the helper's
    // default, "Masculino".
    for (const auto& c : cases)
        seeded.append({seedAlumno(grupo, QString::fromUtf8(c.genero) + QStringLiteral("x"),
                                  QStringLiteral("N"), QString::fromUtf8(c.genero)),
                       QString::fromUtf8(c.badge)});
    openPage();
    openGrupo(centro, grupo);
    // Just the first card is awaited; the others must be there at the same moment, as the loop
    // below looks them up without waiting.
    ASSERT_TRUE(waitUntil([&] { return alumnoCard(seeded.first().first) != nullptr; }));
    EXPECT_TRUE(showsText(page, QStringLiteral("Alumnos Matriculados (5)")));
    for (const auto& [alumno, badge] : seeded) {
        QWidget* card = alumnoCard(alumno);
        ASSERT_NE(card, nullptr);
        auto* label = card->findChild<QLabel*>(QStringLiteral("alumnoBadge"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->property("badge").toString(), badge) << alumno.genero().toStdString();
    }
}

} // namespace
