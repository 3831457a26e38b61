#pragma once
// The input stage as each channel runs it: the transistor stage Model plus a 2-4-2 softsign network that
// maps the stage's port prediction straight to the transistor's port currents.
#include "NNetParams.h"

#include <Eigen/Dense>
#include <cmath>
#include <iostream>

template <typename Model, int Ports, int Hidden>
class NNetModelExtreme : public Model {
public:
    static_assert(Ports == 2 && Hidden == 4, "the parameter records hold a 2-4-2 network");
    template <int Rows, int Cols>
    using Mat = Eigen::Matrix<double, Rows, Cols>;

    explicit NNetModelExtreme(double rate)
        : Model(rate), params(inputScaling, outputScaling, Ports, Hidden) {
        inputScaling.normCount = 2;
        inputScaling.inputCount = 2;
        inputScaling.stateCount = 2;
        outputScaling.outputCount = 2;
    }

    // The store refers to this stage's own scaling records, so a copy would alias another stage's.
    NNetModelExtreme(const NNetModelExtreme&) = delete;
    NNetModelExtreme& operator=(const NNetModelExtreme&) = delete;

    // Loads a record (null when its name was not found: reported, nothing changes) and optionally moves the
    // stage to the record's operating point.
    void loadParameters(const void* record, bool setInitialP, bool setInitialState) {
        if (record == nullptr) {
            std::cout << "MODEL NOT FOUNDED IN HASH (Extreme)" << std::endl;
            return;
        }
        if (!params.parseBlob(record))
            return;
        foldNormalisation();
        foldedWeights = params.hiddenWeights[0];
        foldedBias = params.hiddenBias[0];
        for (int o = 0; o < Ports; ++o) {
            outWeights.row(o) = params.outputWeights[o];
            outBias(o) = params.outputBias[o](0);
        }
        currentMid = outputScaling.currentMin;
        currentHalf = outputScaling.currentMax;
        pMin = inputScaling.pMin;
        pMax = inputScaling.pMax;
        initialP = inputScaling.initialP;
        initialCurrent = outputScaling.initialCurrent;
        initialState = inputScaling.initialState.template head<Ports>();
        moveToInitialPoint(setInitialP, setInitialState);
    }

    void copyParametersFrom(const NNetModelExtreme& other, bool setInitialP, bool setInitialState) {
        foldedWeights = other.foldedWeights;
        foldedBias = other.foldedBias;
        outWeights = other.outWeights;
        outBias = other.outBias;
        currentMid = other.currentMid;
        currentHalf = other.currentHalf;
        pMin = other.pMin;
        pMax = other.pMax;
        initialP = other.initialP;
        initialCurrent = other.initialCurrent;
        initialState = other.initialState;
        moveToInitialPoint(setInitialP, setInitialState);
    }

    // Folds the input offset and transform into the hidden layer and turns the current range into its
    // middle and half width, in place in the store.
    void foldNormalisation() {
        const Mat<Hidden, Ports> folded = params.hiddenWeights[0] * inputScaling.inputTransform;
        params.hiddenBias[0] -= folded * inputScaling.inputOffset;
        outputScaling.currentMax = (outputScaling.currentMax - outputScaling.currentMin) * 0.5;
        outputScaling.currentMin = outputScaling.currentMax + outputScaling.currentMin;
        params.hiddenWeights[0] = folded;
    }

    // Port currents from the port prediction. The clamps are written so that a NaN takes the lower bound.
    void forward() {
        auto& p = this->portPrediction;
        for (int k = 0; k < Ports; ++k) {
            double v = p(k) > pMin(k) ? p(k) : pMin(k);
            p(k) = v < pMax(k) ? v : pMax(k);
        }
        const Mat<Hidden, 1> a = foldedWeights * p + foldedBias;
        const Mat<Hidden, 1> h = a.array() / (1.0 + a.array().abs());
        const Mat<Ports, 1> o = outBias + outWeights * h;
        for (int k = 0; k < Ports; ++k) {
            double v = o(k) > -1.0 ? o(k) : -1.0;
            v = v < 1.0 ? v : 1.0;
            this->portCurrents(k) = currentMid(k) + currentHalf(k) * v;
        }
    }

    double processSample(double sample) {
        this->inputVector(0) = sample;
        this->portPrediction = this->G * this->stateVector + this->H * this->inputVector;
        forward();
        this->outputValue = (this->D * this->stateVector + this->E * this->inputVector
                             + this->F * this->portCurrents)(0);
        const Mat<2, 1> next = this->A * this->stateVector + this->B * this->inputVector
                               + this->C * this->portCurrents;
        if (!std::isfinite(this->outputValue + next.sum())) {
            // A non-finite input would stay in the states for ever: start afresh from the operating point.
            this->resetToOperatingPoint();
            return 0.0;
        }
        this->stateVector = next;
        return this->outputValue;
    }

    // The per-sample network set; all zero until a record is loaded, which makes the currents zero.
    Mat<Hidden, Ports> foldedWeights = Mat<Hidden, Ports>::Zero();
    Mat<Hidden, 1> foldedBias = Mat<Hidden, 1>::Zero();
    Mat<Ports, Hidden> outWeights = Mat<Ports, Hidden>::Zero();
    Mat<Ports, 1> outBias = Mat<Ports, 1>::Zero();
    Mat<Ports, 1> currentMid = Mat<Ports, 1>::Zero();
    Mat<Ports, 1> currentHalf = Mat<Ports, 1>::Zero();
    Mat<Ports, 1> pMin = Mat<Ports, 1>::Zero();
    Mat<Ports, 1> pMax = Mat<Ports, 1>::Zero();
    Mat<Ports, 1> initialP = Mat<Ports, 1>::Zero();
    Mat<Ports, 1> initialCurrent = Mat<Ports, 1>::Zero();
    Mat<Ports, 1> initialState = Mat<Ports, 1>::Zero();

    NNetInputScaling inputScaling;
    NNetOutputScaling outputScaling;
    NNetParams params;

private:
    void moveToInitialPoint(bool setInitialP, bool setInitialState) {
        if (!setInitialP)
            return;
        this->portPrediction = initialP;
        this->portCurrents = initialCurrent;
        if (setInitialState)
            this->stateVector = initialState;
    }
};
