# The first step of the install (also run alone with cmake -P): checks that the build has made every file the
# install copies, and when some are missing stops before anything is copied, naming each missing file and the
# targets that make them. zubq_install_inputs: pairs of a target and a file it makes; zubq_install_build_dir: the
# build folder.
set(zubq_missing_files "")
set(zubq_missing_targets "")
set(zubq_inputs_left ${zubq_install_inputs})
while(zubq_inputs_left)
  list(POP_FRONT zubq_inputs_left zubq_target zubq_file)
  if(NOT EXISTS "${zubq_file}")
    string(APPEND zubq_missing_files "\n  ${zubq_file} (made by the target ${zubq_target})")
    list(APPEND zubq_missing_targets ${zubq_target})
  endif()
endwhile()
if(zubq_missing_files)
  list(REMOVE_DUPLICATES zubq_missing_targets)
  list(JOIN zubq_missing_targets " " zubq_missing_targets)
  message(FATAL_ERROR
          "Nothing was installed: the build has not made these files yet:${zubq_missing_files}\n"
          "Build the default targets, or at least the ones named, then install again:\n"
          "  cmake --build \"${zubq_install_build_dir}\"\n"
          "  cmake --build \"${zubq_install_build_dir}\" --target ${zubq_missing_targets}")
endif()
