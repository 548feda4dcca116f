qv_test(platform_test DIR platform LINKS qvplatform LABELS tsan)
add_dependencies(platform_test qvtestcounter)
