# Empties the tests' scratch folder before a run: cmake -DFOLDER=<folder> -P ResetScratch.cmake
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
