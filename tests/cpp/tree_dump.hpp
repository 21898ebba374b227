// Canonical text of a parse tree, for comparing trees in tests: an operator
// node is "(first symbol second)", a call "name[argument]" or
// "name[first; second]", a leaf its id.
#pragma once

#include <string>

#include "engine/qzeval.hpp"

namespace numora::testing {

template <class T>
std::string dumpTree(const qzeval<T>& root) {
    // Iterative, so that deep trees can be dumped too.
    struct step {
        const qzeval<T>* node;
        int stage;
    };
    std::string out;
    std::vector<step> steps{{&root, 0}};
    while (!steps.empty()) {
        step& top = steps.back();
        const qzeval<T>* node = top.node;
        if (node->kind != 'f') {
            out += node->id;
            steps.pop_back();
            continue;
        }
        const bool isOperator = node->right && node->id.size() == 1 &&
                                std::string("|&=><+-*/^").find(node->id[0]) != std::string::npos;
        switch (top.stage++) {
            case 0:
                out += isOperator ? "(" : node->id + "[";
                steps.push_back({node->left, 0});
                break;
            case 1:
                if (node->right) {
                    out += isOperator ? " " + node->id + " " : "; ";
                    steps.push_back({node->right, 0});
                    break;
                }
                ++top.stage;
                [[fallthrough]];
            default:
                out += isOperator ? ")" : "]";
                steps.pop_back();
                break;
        }
    }
    return out;
}

}  // namespace numora::testing
