# Unity builds: each target's source files are compiled a few at a time, as one translation
# unit. Nearly all of a file's compile time is spent parsing the Qt (and GoogleTest) headers
# it includes, which a batch parses once. A precompiled header does not help here: with gcc
# it is loaded whole by every file (175 MB of QtCore and QtGui alone, as long to read as the
# headers are to parse).
#
# So two source files of one target must not define the same name in an anonymous namespace
# or as static. -DCMAKE_UNITY_BUILD=OFF compiles each file alone (for an edit-compile loop
# on one file, say).
if(NOT DEFINED CMAKE_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
endif()
set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
