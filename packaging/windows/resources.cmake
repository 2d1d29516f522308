# The Windows executable's icon and application manifest, as resources beside its version
# record. The icon is made at build time from the committed PNGs with icotool (icoutils).
find_program(TAVRIN_ICOTOOL icotool REQUIRED)
set(_tavrin_icon_sizes 16 24 32 48 64 128 256)
set(_tavrin_icon_pngs)
foreach(size IN LISTS _tavrin_icon_sizes)
  # The 256-pixel image stays a PNG inside the .ico, as Windows expects of that size.
  if(size EQUAL 256)
    list(APPEND _tavrin_icon_pngs
         -r ${PROJECT_SOURCE_DIR}/packaging/icons/${size}x${size}/tavrin.png)
  else()
    list(APPEND _tavrin_icon_pngs ${PROJECT_SOURCE_DIR}/packaging/icons/${size}x${size}/tavrin.png)
  endif()
endforeach()
set(TAVRIN_ICO ${CMAKE_CURRENT_BINARY_DIR}/tavrin.ico)
add_custom_command(
  OUTPUT ${TAVRIN_ICO}
  COMMAND ${TAVRIN_ICOTOOL} -c -o ${TAVRIN_ICO} ${_tavrin_icon_pngs}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/icons/16x16/tavrin.png
          ${PROJECT_SOURCE_DIR}/packaging/icons/256x256/tavrin.png
  COMMENT "Making tavrin.ico"
  VERBATIM)

set(TAVRIN_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/tavrin.exe.manifest)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/tavrin.exe.manifest.in ${TAVRIN_MANIFEST} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/resources.rc.in
               ${CMAKE_CURRENT_BINARY_DIR}/resources.rc @ONLY)
target_sources(tavrin PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/resources.rc ${TAVRIN_ICO})
# windres reads the icon and the manifest while it compiles the resource file.
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/resources.rc PROPERTIES
  OBJECT_DEPENDS "${TAVRIN_ICO};${TAVRIN_MANIFEST}")
