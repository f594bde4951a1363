# Precompiled headers: most of a translation unit's compile time goes to parsing the same standard, Qt
# and simdjson headers again. A few targets build one each and the others reuse it (a precompiled
# header is large, and the reusing target must be built with the same flags and the macros the
# headers test, so reuse follows what a target links). A header list is only attached where its
# headers are allowed: QtWidgets stays with components, pages, app and their tests.
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON checks that every file includes what it uses.

# The standard library and QtCore.
set(TAVORU_PCH_CORE
  <algorithm> <array> <functional> <memory> <optional> <stdexcept> <string> <utility> <vector>
  <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QHash> <QList> <QObject> <QString> <QStringList>
  <QJsonArray> <QJsonDocument> <QJsonObject> <QUrl>)
# What every target linking the records reads them with.
set(TAVORU_PCH_RECORDS ${TAVORU_PCH_CORE} <simdjson.h>)
set(TAVORU_PCH_WIDGETS ${TAVORU_PCH_RECORDS}
  <QComboBox> <QDialog> <QFrame> <QHBoxLayout> <QLabel> <QLineEdit> <QPainter> <QPointer> <QPushButton>
  <QScrollArea> <QTimer> <QToolButton> <QVBoxLayout> <QWidget>)
set(TAVORU_PCH_TESTS ${TAVORU_PCH_RECORDS} <gtest/gtest.h> <QTemporaryDir>)

# Called once every target exists: the libraries and programs under src/, the local backend and the
# benchmarks. The tests' helper functions attach theirs (tests/CMakeLists.txt, tests/gui/CMakeLists.txt).
function(tavoru_precompile_headers)
  target_precompile_headers(tavoru_utils PRIVATE ${TAVORU_PCH_CORE})
  foreach(target tavoru_backend tavoru-local-backend)
    target_precompile_headers(${target} REUSE_FROM tavoru_utils)
  endforeach()

  target_precompile_headers(tavoru_models PRIVATE ${TAVORU_PCH_RECORDS})
  foreach(target tavoru_rules tavoru_import tavoru_store tavoru_repositories tavoru_providers tavoru_services
                 tavoru_export tavoru-cli store_bench export_bench import_bench app_start_bench)
    if(TARGET ${target})
      target_precompile_headers(${target} REUSE_FROM tavoru_models)
    endif()
  endforeach()

  target_precompile_headers(tavoru_components PRIVATE ${TAVORU_PCH_WIDGETS})
  foreach(target tavoru_pages tavoru_app tavoru grid_bench)
    if(TARGET ${target})
      target_precompile_headers(${target} REUSE_FROM tavoru_components)
    endif()
  endforeach()
endfunction()
