# Read by cpack before it makes the package: the archives' member times come from SOURCE_DATE_EPOCH in its environment.
set(ENV{SOURCE_DATE_EPOCH} "${CPACK_KELVORA_SOURCE_DATE_EPOCH}")
