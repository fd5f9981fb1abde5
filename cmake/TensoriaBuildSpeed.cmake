# What makes a first build fast: sources compiled in batches, shared precompiled headers, and lld.
# tensoria_speed_up_targets() runs at the end of the top-level CMakeLists.txt, over every target
# of the tree, so that a new library or test program gets the same without a line of its own.

# Batches. The C++ sources of a library or program are compiled TENSORIA_BATCH_SIZE at a time: a
# batch is a source in the build folder that includes its members by their path relative to it,
# so that every checkout gives ccache the same batch (CMake's UNITY_BUILD writes absolute paths,
# which would give each checkout entries of its own). The members of a batch share their
# file-local names: two members that define the same name in an anonymous namespace, the same
# static function or macro, or a using-directive that makes a name of the other ambiguous, do not
# compile together. Rename the name that clashes, keep the source's own names in a namespace named
# after the file (as the tests of tests/layered/ do: `namespace transform_field_test {` after the
# includes, around the helpers and the TESTs), or let the new source compile alone: add its path
# to TENSORIA_ALONE_SOURCES below, or mark it in the CMakeLists.txt that adds it:
#     set_source_files_properties(x.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# A whole target stays unbatched with set_property(TARGET t PROPERTY TENSORIA_NO_BATCHES ON), and
# the whole tree with -DTENSORIA_BATCHES=OFF (an edit then recompiles one source, not its batch).
# A source also compiles alone when it has options of its own (COMPILE_OPTIONS,
# COMPILE_DEFINITIONS, ...), is generated, or declares a Q_OBJECT class or includes a moc file.
option(TENSORIA_BATCHES "Compile the sources of a library or program in batches" ON)
set(TENSORIA_BATCH_SIZE 8 CACHE STRING "Most sources in one batch")

# Sources (relative to the top folder) that compile alone: they define a file-local name that
# another source of their target defines too. Beware of a file-local function whose name another
# source of the batch also uses with other parameters: the two then overload each other, and a
# call may silently take the other one; such a source compiles alone as well.
set(TENSORIA_ALONE_SOURCES
  core/NoLayerTangential.cpp               # kCut, kCutU (NoLayerNormal.cpp)
  layered/TransformField.cpp               # Pi (MultilayerField.cpp)
  layered/StackCompliance.cpp              # Pi (MultilayerField.cpp)
  results/calculations/MapCalculation.cpp  # kNaN (LineCalculation.cpp)
  results/load-depth/LoadDepthFit.cpp      # NaN (LoadDepth.cpp)
  shell/Configuration.cpp                  # Named() (MainWindowPages.cpp)
  shell/Main.cpp                           # Named() (MainWindowPages.cpp)
  tools/forms/EffRadiusForm.cpp            # LengthFactor() (CritForm.cpp)
  tools/forms/IntStressForm.cpp            # LengthFactor(), LengthName(), kProfile (CritForm.cpp, ProfileForm.cpp)
  tools/forms/ProfileForm.cpp              # LengthFactor(), LengthName(), kProfile
  tests/core/test_crack.cpp                # struct Mat (Parameter::Mat)
  tests/core/test_crack_kernels.cpp        # kA (test_crack.cpp)
  tests/core/test_nolayer.cpp              # Value(), other parameters (test_crack.cpp)
  tests/files/test_project_file.cpp        # Ind
  tests/results/extrema/test_strength_limits.cpp  # ChartScale
  tests/results/exports/test_chart_export.cpp     # ReadAll(), WriteAll() (test_levelfile.cpp)
  tests/tools/test_crit_load.cpp           # kE, kT
  tests/tools/test_optim_search.cpp        # kE (test_cantilever_sweep.cpp)
  tests/tools/test_profile_stress.cpp      # Bump(), Es, other parameters
)

# Links with lld where it is installed: several times faster than the default linker on the test
# programs of the sanitizer build.
find_program(TENSORIA_LLD ld.lld)
option(TENSORIA_USE_LLD "Link with lld" ON)
if(TENSORIA_USE_LLD AND TENSORIA_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# tensoria_batch_sources(<target>)
function(tensoria_batch_sources target)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(bin ${target} BINARY_DIR)
  get_target_property(sources ${target} SOURCES)
  get_property(taken GLOBAL PROPERTY TENSORIA_BATCHED_SOURCES)
  set(members)
  foreach(s ${sources})
    if(s MATCHES "\\$<" OR NOT s MATCHES "\\.(cpp|cc|cxx)$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE file)
    if(file IN_LIST taken OR NOT EXISTS ${file})
      continue()
    endif()
    file(RELATIVE_PATH from_top ${PROJECT_SOURCE_DIR} ${file})
    set(alone FALSE)
    if(from_top IN_LIST TENSORIA_ALONE_SOURCES)
      set(alone TRUE)
    endif()
    foreach(p SKIP_UNITY_BUILD_INCLUSION HEADER_FILE_ONLY GENERATED COMPILE_OPTIONS COMPILE_DEFINITIONS
              COMPILE_FLAGS INCLUDE_DIRECTORIES)
      get_source_file_property(v ${file} TARGET_DIRECTORY ${target} ${p})
      if(v)
        set(alone TRUE)
      endif()
    endforeach()
    if(NOT alone)
      file(STRINGS ${file} moc LIMIT_COUNT 1
           REGEX "^[ \t]*(Q_OBJECT|Q_GADGET|Q_NAMESPACE)|^[ \t]*#[ \t]*include[ \t]*[\"<](moc_[^\">]*|[^\">]*\\.moc)[\">]")
      if(moc)
        set(alone TRUE)
      endif()
    endif()
    if(NOT alone)
      list(APPEND members ${file})
    endif()
  endforeach()
  list(LENGTH members n)
  if(n LESS 2)
    return()
  endif()
  list(SORT members)
  set_property(GLOBAL APPEND PROPERTY TENSORIA_BATCHED_SOURCES ${members})

  # As many batches as the size asks for, filled evenly in the order of the paths.
  math(EXPR count "(${n} + ${TENSORIA_BATCH_SIZE} - 1) / ${TENSORIA_BATCH_SIZE}")
  set(batch_dir ${bin}/batches)
  set(batches)
  foreach(i RANGE 1 ${count})
    math(EXPR first "(${i} - 1) * ${n} / ${count}")
    math(EXPR length "${i} * ${n} / ${count} - ${first}")
    list(SUBLIST members ${first} ${length} part)
    set(text "// The sources of ${target} compiled as one (cmake/TensoriaBuildSpeed.cmake).\n")
    foreach(file ${part})
      file(RELATIVE_PATH rel ${batch_dir} ${file})
      string(APPEND text "#include \"${rel}\"\n")
    endforeach()
    set(batch ${batch_dir}/${target}_${i}.cpp)
    file(CONFIGURE OUTPUT ${batch} CONTENT "${text}" @ONLY)
    list(APPEND batches ${batch})
  endforeach()
  # Batches left from a configuration with more sources are taken away.
  file(GLOB stale ${batch_dir}/${target}_*.cpp)
  foreach(f ${stale})
    get_filename_component(name ${f} NAME)
    if(name MATCHES "^${target}_[0-9]+\\.cpp$" AND NOT f IN_LIST batches)
      file(REMOVE ${f})
    endif()
  endforeach()
  target_sources(${target} PRIVATE ${batches})
  set_source_files_properties(${members} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  # GCC warns of a class whose member has a type of an anonymous namespace when the class is not in
  # the main file: in a batch no source is.
  set_source_files_properties(${batches} TARGET_DIRECTORY ${target} PROPERTIES SKIP_AUTOMOC ON
    COMPILE_OPTIONS "$<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>")
endfunction()

# tensoria_imported_links(<target> <out>): the imported targets (Qt6::Widgets, GTest::gtest, ...)
# that <target> links, directly or through the targets it links, as far as they are seen here.
function(tensoria_imported_links target out)
  set(seen)
  set(todo ${target})
  set(found)
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    if(t MATCHES "::")
      list(APPEND found ${t})
    endif()
    if(NOT TARGET ${t})
      continue()
    endif()
    get_target_property(type ${t} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${t} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${t} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(l ${links})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
      if(NOT l MATCHES "\\$<")
        list(APPEND todo ${l})
      endif()
    endforeach()
  endwhile()
  list(SORT found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The precompiled header of the QTest programs (they link Qt Test and not GoogleTest): Qt Test, the
# Qt modules the program links and QCustomPlot where it links it. GCC takes a precompiled header
# only where every macro it was made with is defined alike, and where the macros its headers test
# (QT_WIDGETS_LIB, QT_GUI_LIB, ...) are defined as when it was made. So there is one header per set
# of linked modules, made with the Qt macros of the first program of the set, and every program
# leaves out Qt Test's QT_TESTCASE_BUILDDIR and QT_TESTCASE_SOURCEDIR (the folder of the program,
# used only by QFINDTESTDATA, which no test uses): with them no two folders could share a header.
# tensoria_qtest_pch(<program> <imported targets it links>)
function(tensoria_qtest_pch program links)
  set(undefine -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
  target_compile_options(${program} PRIVATE ${undefine})
  # The set: the Qt modules and QCustomPlot (Qt6::Platform, seen in some folders only, is no module).
  set(modules ${links})
  list(FILTER modules INCLUDE REGEX "^(Qt6::|QCustomPlotQt6::)")
  list(REMOVE_ITEM modules Qt6::Platform)
  string(REPLACE ";" "," key "${modules}")
  string(MD5 key "${key}")
  string(SUBSTRING ${key} 0 8 key)
  set(pch tensoria_qtest_pch_${key})
  if(NOT TARGET ${pch})
    set(headers <QtTest>)
    foreach(module Core Gui Widgets Sql PrintSupport)
      if(Qt6::${module} IN_LIST links)
        list(APPEND headers <Qt${module}>)
      endif()
    endforeach()
    if(QCustomPlotQt6::QCustomPlotQt6 IN_LIST links)
      list(APPEND headers <qcustomplot.h>)
    endif()
    set(source ${PROJECT_BINARY_DIR}/pch/empty.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled headers' own source.\n")
    add_library(${pch} OBJECT ${source})
    set(from ${program})
    target_include_directories(${pch} PRIVATE $<TARGET_PROPERTY:${from},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${pch} PRIVATE
      "$<FILTER:$<TARGET_PROPERTY:${from},COMPILE_DEFINITIONS>,INCLUDE,^QT_[A-Z0-9_]*$>")
    target_compile_options(${pch} PRIVATE $<TARGET_PROPERTY:${from},COMPILE_OPTIONS>)
    target_precompile_headers(${pch} PRIVATE ${headers})
    set_target_properties(${pch} PROPERTIES AUTOMOC OFF POSITION_INDEPENDENT_CODE ON)
  endif()
  target_precompile_headers(${program} REUSE_FROM ${pch})
  # The source where AUTOMOC gathers the moc files the program's sources do not include themselves
  # (for most QTest programs none): loading the header would cost it far more than it compiles.
  get_target_property(bin ${program} BINARY_DIR)
  set_source_files_properties(${bin}/${program}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${program}
                              PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# The QTest programs drive windows; what they test (the libraries) keeps its own flags. Their own
# code is compiled at -O1 in the optimised builds: it runs as fast there as at -O3 (the calculations
# it waits for are the libraries'), and each of their sources, which instantiates much of Qt's
# templates, compiles in about a fifth less time. A Debug build keeps -O0.
# tensoria_qtest_optimisation(<program>)
function(tensoria_qtest_optimisation program)
  target_compile_options(${program} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O1>)
endfunction()

# tensoria_speed_up_targets(<folder>): batches for every library and program below <folder>, and
# the shared precompiled headers of the QTest programs.
function(tensoria_speed_up_targets folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(imported ${t} IMPORTED)
    get_target_property(no_batches ${t} TENSORIA_NO_BATCHES)
    if(TENSORIA_BATCHES AND NOT no_batches AND NOT imported)
      tensoria_batch_sources(${t})
    endif()
    # A QTest program takes the precompiled header of the programs that link the same Qt modules.
    get_target_property(pch ${t} PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(own_pch ${t} PRECOMPILE_HEADERS)
    if(type STREQUAL "EXECUTABLE" AND NOT pch AND NOT own_pch AND NOT imported)
      tensoria_imported_links(${t} links)
      if(Qt6::Test IN_LIST links AND NOT GTest::gtest IN_LIST links)
        tensoria_qtest_optimisation(${t})
        tensoria_qtest_pch(${t} "${links}")
      endif()
    endif()
  endforeach()
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subfolders})
    tensoria_speed_up_targets(${sub})
  endforeach()
endfunction()
