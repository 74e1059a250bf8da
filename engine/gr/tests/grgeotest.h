#pragma once
// What the geometry tests share: GLM references for GrMatrix and the
// comparisons with tolerances.

#include "testing/qvtest.h"
#include "engine/gr/grmatrix.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

// The affine matrix as GLM's column-major 4 x 4.
inline glm::mat4 ToGlm (const GrMatrix & matrix) {
    glm::mat4 result(1.0f);
    for (unsigned r = 0; r < 3; ++r) {
        for (unsigned c = 0; c < 4; ++c)
            result[c][r] = matrix.m[r][c];
    }
    return result;
}

// Rows 0 to 2 of a GLM affine matrix, the bottom row checked.
inline void ExpectMatrixNear (const glm::mat4 & expected, const GrMatrix & actual, float tolerance,
                              const char * what = "") {
    for (unsigned r = 0; r < 3; ++r) {
        for (unsigned c = 0; c < 4; ++c)
            EXPECT_NEAR(expected[c][r], actual.m[r][c], tolerance) << what << " element " << r << "," << c;
    }
    EXPECT_NEAR(expected[0][3], 0, tolerance) << what;
    EXPECT_NEAR(expected[1][3], 0, tolerance) << what;
    EXPECT_NEAR(expected[2][3], 0, tolerance) << what;
    EXPECT_NEAR(expected[3][3], 1, tolerance) << what;
}

inline GrMatrix MatrixFromRows (const float (&rows)[3][4]) {
    GrMatrix matrix;
    GrMatrixFromRows(&matrix, rows[0], rows[1], rows[2]);
    return matrix;
}

inline void ExpectVecNear (const MathVec3 & expected, const MathVec3 & actual, float tolerance,
                           const char * what = "") {
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}
