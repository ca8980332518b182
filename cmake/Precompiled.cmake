# Precompiled headers: most of a build's time went into parsing Qt and GoogleTest headers
# again in every file. Program libraries share one header set of QtCore/QtGui, so program
# code cannot lean on Qt Widgets without including them; the framework and the tests,
# which use widgets, have one with QtWidgets. Targets of the same kind reuse one compiled
# header instead of compiling their own.

set(VEMARIX_PCH_BASE
  <algorithm> <functional> <memory> <optional> <vector>
  <QByteArray> <QColor> <QCoreApplication> <QDateTime> <QDir> <QFile> <QHash> <QImage>
  <QList> <QPointer> <QRegularExpression> <QString> <QStringList> <QTimer> <QUrl> <QVariant>)

set(VEMARIX_PCH_WIDGETS ${VEMARIX_PCH_BASE}
  <QApplication> <QKeyEvent> <QLabel> <QLineEdit> <QMouseEvent> <QPainter> <QPushButton>
  <QScrollBar> <QStyle> <QWidget>)

set(VEMARIX_PCH_TEST ${VEMARIX_PCH_WIDGETS} <gtest/gtest.h>)

# vemarix_pch(<target> BASE|WIDGETS [FROM <target>]): gives the target the header set of
# its kind, compiled once by the FROM target when one is named.
function(vemarix_pch target kind)
  cmake_parse_arguments(ARG "" "FROM" "" ${ARGN})
  if(ARG_FROM)
    target_precompile_headers(${target} REUSE_FROM ${ARG_FROM})
  else()
    target_precompile_headers(${target} PRIVATE ${VEMARIX_PCH_${kind}})
  endif()
endfunction()
