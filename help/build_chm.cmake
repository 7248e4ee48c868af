# Compiles the help file: run as `cmake -DSOURCE_DIR=… -DSTAGE_DIR=… -DCHMCMD=… -DICONV=…
# -DOUTPUT=… -P build_chm.cmake`.
#
# The sources are UTF-8 and say so. HTML Help 1.x is an ANSI viewer: it decodes the contents and
# the index with the code page of the file's language (0x804, code page 936), and the pages with
# the charset they declare. So every source is staged in code page 936, its "charset=utf-8"
# turned into "charset=gb2312" (the label Windows maps to code page 936), and compiled from there.
cmake_minimum_required(VERSION 3.20)

foreach(var SOURCE_DIR STAGE_DIR CHMCMD ICONV OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "build_chm.cmake: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${STAGE_DIR}")
file(MAKE_DIRECTORY "${STAGE_DIR}")

file(GLOB sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.htm" "${SOURCE_DIR}/*.hhp"
  "${SOURCE_DIR}/*.hhc" "${SOURCE_DIR}/*.hhk" "${SOURCE_DIR}/*.css")
foreach(name IN LISTS sources)
  file(READ "${SOURCE_DIR}/${name}" text)
  string(REPLACE "charset=utf-8" "charset=gb2312" text "${text}")
  file(WRITE "${STAGE_DIR}/${name}.utf8" "${text}")
  # iconv fails on a character that code page 936 lacks instead of writing '?'.
  execute_process(COMMAND "${ICONV}" -f UTF-8 -t CP936
    INPUT_FILE "${STAGE_DIR}/${name}.utf8" OUTPUT_FILE "${STAGE_DIR}/${name}"
    RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "help/${name}: cannot be written in code page 936: ${err}")
  endif()
  file(REMOVE "${STAGE_DIR}/${name}.utf8")
endforeach()

# The project names an ASCII output file: chmcmd would take a Chinese name from the GBK project
# file as raw bytes. The real name is given below, by CMake, which handles it in UTF-8.
execute_process(COMMAND "${CHMCMD}" qzr_help.hhp WORKING_DIRECTORY "${STAGE_DIR}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
# chmcmd exits with 0 even when it finds no project, and only warns about a link to a missing
# page; both must stop the build.
if(NOT rc EQUAL 0 OR NOT EXISTS "${STAGE_DIR}/qzr_help.chm" OR out MATCHES "Warning|Error")
  message(FATAL_ERROR "chmcmd failed (exit ${rc}):\n${out}")
endif()
file(RENAME "${STAGE_DIR}/qzr_help.chm" "${OUTPUT}")
